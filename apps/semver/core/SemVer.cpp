#include "core/SemVer.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/HeaderFile.h"
#include "core/XmlFile.h"

namespace core::semver {

SemVer::~SemVer() = default;

std::unique_ptr<SemVer>& SemVer::holder() {
    static std::unique_ptr<SemVer> pointer;
    return pointer;
}

std::unique_ptr<SemVer>& SemVer::instance() {
    auto& pointer = holder();
    if (!pointer) pointer.reset(new SemVer);
    return pointer;
}

void SemVer::load() {
    refused = false;
    try {
        XmlFile(this).load(fileName);
        loaded = true;
        keepOldFile = false;
    } catch (const XmlFile::NotARegularFile&) {
        loaded = false;
        keepOldFile = false;
        refused = true;
    } catch (...) {
        loaded = false;
        std::error_code error;
        keepOldFile = std::filesystem::exists(fileName, error);
    }
}

void SemVer::save() {
    try {
        const XmlFile file(this);
        if (keepOldFile) file.keepAsBackup(fileName);
        file.save(fileName);
        loaded = true;
        keepOldFile = false;
    } catch (...) {
        loaded = false;
    }
}

bool SemVer::writeHeader() {
    try {
        HeaderFile(this).write(headerFileName);
        return true;
    } catch (const std::exception& error) {
        std::cerr << "unable to write header file: " << error.what() << std::endl;
        return false;
    }
}

}  // namespace core::semver
