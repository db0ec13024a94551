#include "buildInfo.h"

#include <stdexcept>

#include "zyl_toolsBox/iniFile.h"

const buildInfoField buildInfoFields[12] = {
    {"companyName", "Company name", &buildInfo::companyName, nullptr},
    {"productName", "Product name", &buildInfo::productName, nullptr},
    // "fileDecription" is the key that existing files use.
    {"fileDecription", "File description", &buildInfo::fileDescription, nullptr},
    {"originalFilename", "Original file name", &buildInfo::originalFilename, nullptr},
    {"internalName", "Internal file name", &buildInfo::internalName, nullptr},
    {"copyright", "Copyright", &buildInfo::copyright, nullptr},
    {"majorVersion", "Major version", nullptr, &buildInfo::majorVersion},
    {"minorVersion", "Minor version", nullptr, &buildInfo::minorVersion},
    {"majorRevision", "Major revision", nullptr, &buildInfo::majorRevision},
    {"minorRevision", "Minor revision", nullptr, &buildInfo::minorRevision},
    {"buildNumber", "Build number", nullptr, &buildInfo::buildNumber},
    {"buildDate", nullptr, &buildInfo::buildDate, nullptr},
};

std::string buildInfoField::valueIn(const buildInfo& info) const {
    return text ? info.*text : std::to_string(info.*number);
}

bool operator==(const buildInfo& left, const buildInfo& right) {
    for (const auto& field : buildInfoFields) {
        if (field.text ? left.*field.text != right.*field.text : left.*field.number != right.*field.number)
            return false;
    }
    return true;
}

bool operator!=(const buildInfo& left, const buildInfo& right) { return !(left == right); }

namespace {

const std::string section = "buildInformation";

}  // namespace

buildInfo readBuildInfo(const std::string& confFileName) {
    try {
        zyl_toolsBox::iniFile file;
        file.load(confFileName);
        buildInfo info;
        for (const auto& field : buildInfoFields) {
            if (field.text)
                info.*field.text = file.getValue(section, field.key, "");
            else
                info.*field.number = file.getInt(section, field.key);
        }
        return info;
    } catch (const std::exception&) {
        throw std::runtime_error("Unable to open conf file");
    }
}

void writeBuildInfo(const std::string& confFileName, const buildInfo& info) {
    zyl_toolsBox::iniFile file;
    for (const auto& field : buildInfoFields) file.setValue(section, field.key, field.valueIn(info));
    file.save(confFileName);
}
