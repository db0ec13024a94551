#include "buildInfo.h"

#include <stdexcept>

#include "zyl_toolsBox/iniFile.h"

namespace {

const std::string section = "buildInformation";

// The keys in the order they are read; "fileDecription" is the key that existing files use.
struct textField {
    const char* key;
    std::string buildInfo::*field;
};
const textField textFields[] = {
    {"companyName", &buildInfo::companyName},     {"productName", &buildInfo::productName},
    {"fileDecription", &buildInfo::fileDescription}, {"originalFilename", &buildInfo::originalFilename},
    {"internalName", &buildInfo::internalName},   {"copyright", &buildInfo::copyright},
};

struct numberField {
    const char* key;
    std::int32_t buildInfo::*field;
};
const numberField numberFields[] = {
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
        for (const auto& text : textFields) info.*text.field = file.getValue(section, text.key, "");
        for (const auto& number : numberFields) info.*number.field = file.getInt(section, number.key);
        info.buildDate = file.getValue(section, dateKey, "");
        return info;
    } catch (const std::exception&) {
        throw std::runtime_error("Unable to open conf file");
    }
}

void writeBuildInfo(const std::string& confFileName, const buildInfo& info) {
    zyl_toolsBox::iniFile file;
    for (const auto& text : textFields) file.setValue(section, text.key, info.*text.field);
    for (const auto& number : numberFields) file.setValue(section, number.key, std::to_string(info.*number.field));
    file.setValue(section, dateKey, info.buildDate);
    file.save(confFileName);
}
