#include "core/SemVer.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/FolderLock.h"
#include "core/HeaderFile.h"
#include "core/StandardStreams.h"
#include "core/XmlFile.h"

namespace core::semver {

namespace {

constexpr const char* saveFailure = "unable to save version file: ";
constexpr const char* headerFailure = "unable to write header file: ";

// Runs step; false when it failed, after the line of prefix and the failure's message on stderr (the version
// file's own steps have printed theirs already, and say so by `printed`).
template <typename Step>
bool succeeded(const char* prefix, Step step, bool printed = false) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        if (!printed) printError(std::string(prefix) + error.what() + "\n");
    } catch (...) {
    }
    return false;
}

}  // namespace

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

void SemVer::save() { save(nullptr, false); }

bool SemVer::save(const FolderLock* lock, bool withHeader) {
    loaded = false;
    std::unique_ptr<AtomicFile> record, header;
    const bool recordPrepared = succeeded(
        saveFailure,
        [&] {
            const XmlFile file(this);
            if (keepOldFile) file.keepAsBackup(fileName);
            record = file.prepare(fileName);
        },
        true);
    const bool headerPrepared =
        !withHeader || succeeded(headerFailure, [&] { header = HeaderFile(this).prepare(headerFileName); });
    if (!recordPrepared || !headerPrepared) return false;
    if (!succeeded(saveFailure, [&] { record->ready(); })) return false;
    if (header && !succeeded(headerFailure, [&] { header->ready(); })) return false;
    if (lock && !succeeded(saveFailure, [&] { lock->confirm(*record); })) return false;
    // A signal that ends the run waits until both files are in place. A header written in place (a device,
    // a stream) comes after the record, as a file would, so that no number goes out twice, and outside the
    // hold, since it may wait for a reader for as long as it likes.
    const bool inPlace = header && header->inPlace();
    {
        const AtomicFile::EndingSignalsHeld held;
        if (!succeeded(saveFailure, [&] { record->commit(); })) return false;
        loaded = true;
        keepOldFile = false;
        if (header && !inPlace && !succeeded(headerFailure, [&] { header->commit(); })) return false;
    }
    return !inPlace || succeeded(headerFailure, [&] { header->commit(); });
}

bool SemVer::writeHeader() {
    try {
        HeaderFile(this).write(headerFileName);
        return true;
    } catch (const std::exception& error) {
        printError(std::string("unable to write header file: ") + error.what() + "\n");
        return false;
    }
}

}  // namespace core::semver
