#include "buildInfo.h"

#include <stdexcept>

#include "zyl_toolsBox/iniFile.h"

namespace {

const std::string section = "buildInformation";

// The keys in the order they are read; "fileDecription" is the key that existing files use.
const namedField<std::string> textFields[] = {
    {"companyName", &buildInfo::companyName},        {"productName", &buildInfo::productName},
    {"fileDecription", &buildInfo::fileDescription}, {"originalFilename", &buildInfo::originalFilename},
    {"internalName", &buildInfo::internalName},      {"copyright", &buildInfo::copyright},
};

const namedField<std::int32_t> numberFields[] = {
    {"majorVersion", &buildInfo::majorVersion},   {"minorVersion", &buildInfo::minorVersion},
    {"majorRevision", &buildInfo::majorRevision}, {"minorRevision", &buildInfo::minorRevision},
    {"buildNumber", &buildInfo::buildNumber},
};

const char* const dateKey = "buildDate";

}  // namespace

buildInfo readBuildInfo(const std::string& confFileName) {
    try {
        zyl_toolsBox::iniFile file;
        file.load(confFileName);
        buildInfo info;
        for (const auto& text : textFields) info.*text.member = file.getValue(section, text.name, "");
        for (const auto& number : numberFields) info.*number.member = file.getInt(section, number.name);
        info.buildDate = file.getValue(section, dateKey, "");
        return info;
    } catch (const std::exception&) {
        throw std::runtime_error("Unable to open conf file");
    }
}

void writeBuildInfo(const std::string& confFileName, const buildInfo& info) {
    prepareBuildInfo(confFileName, info)->commit();
}

std::unique_ptr<zyl_toolsBox::atomicFile> prepareBuildInfo(const std::string& confFileName, const buildInfo& info) {
    zyl_toolsBox::iniFile file;
    for (const auto& text : textFields) file.setValue(section, text.name, info.*text.member);
    for (const auto& number : numberFields) file.setValue(section, number.name, std::to_string(info.*number.member));
    file.setValue(section, dateKey, info.buildDate);
    return file.prepare(confFileName);
}
