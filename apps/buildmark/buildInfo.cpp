/*
 * Turns a configuration file into a buildInfo record and back, with the table buildInfoFields
 * driving the comparison, the reading and the writing alike. readStoredBuildInfo reads the file
 * and sorts the outcome into a state, on which record(), needsBackup() and keepBeforeReplacing()
 * then act. A caller that replaces a file prepares the new one first, then calls
 * keepBeforeReplacing and commits last, so that old contents that need a backup have one before
 * they are gone.
 */
#include "buildInfo.h"

#include <stdexcept>

#include "zyl_toolsBox/console.h"
#include "zyl_toolsBox/iniFile.h"
#include "zyl_toolsBox/keepBackup.h"

// Each row sets exactly one of the two member pointers, and the code that walks the table picks
// text or number by testing text for null. A row left out would be zero-filled with both pointers
// null, which that code would then dereference, so the bound 12 here and in the header must match
// the rows.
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

// What `confFileName` holds; throws for what is no regular file, which nobody should read or replace.
zyl_toolsBox::fileContents contentsOf(const std::string& confFileName) {
    zyl_toolsBox::fileContents contents = zyl_toolsBox::readFileContents(confFileName);
    if (contents.found == zyl_toolsBox::fileContents::state::notRegular)
        throw std::runtime_error("Unable to open conf file: " + confFileName + " is not a regular file");
    return contents;
}

}  // namespace

const buildInfo& storedBuildInfo::record() const {
    // A file that may not be read says why, as the system gave it.
    if (found == state::unreadable) throw std::runtime_error("Unable to open conf file: " + file.reason);
    // A foreign file passes with the defaults, so -i finds build number 0 there and raises it to
    // 1.
    if (found != state::usable && found != state::foreign) throw std::runtime_error("Unable to open conf file");
    return info;
}

bool storedBuildInfo::needsBackup() const {
    return found == state::unreadable || found == state::unusable || found == state::foreign;
}

bool storedBuildInfo::unchanged(const std::string& confFileName) const { return contentsOf(confFileName) == file; }

storedBuildInfo readStoredBuildInfo(const std::string& confFileName) {
    storedBuildInfo stored;
    stored.file = contentsOf(confFileName);
    if (stored.file.found != zyl_toolsBox::fileContents::state::read) {
        stored.found = stored.file.found == zyl_toolsBox::fileContents::state::missing
                           ? storedBuildInfo::state::missing
                           : storedBuildInfo::state::unreadable;
        // The record stays at its defaults, which --init offers as answers, while record() throws
        // for both states.
        return stored;
    }
    // The store takes the bytes as its texts and gives them back at the end, so that they are held once.
    zyl_toolsBox::iniFile file;
    // Filled apart from stored, so that a number that fails to convert halfway leaves stored.info
    // at its defaults instead of half read.
    buildInfo info;
    int keys = 0;
    bool converted = true;
    try {
        file.loadContents(std::move(stored.file.bytes));
        for (const auto& field : buildInfoFields) {
            // A missing key keeps its default after the "not found" line.
            if (!file.exists(section, field.key)) continue;
            ++keys;
            if (field.text)
                info.*field.text = file.getValue(section, field.key, "");
            else
                info.*field.number = file.getInt(section, field.key);
        }
    } catch (const std::exception&) {
        converted = false;
    }
    // Runs after a failed conversion too: lineEnd(), unchanged() and the test for foreign below
    // all need the bytes that were handed to loadContents.
    if (stored.file.bytes.empty()) stored.file.bytes = file.takeContents();
    if (!converted) {
        stored.found = storedBuildInfo::state::unusable;
    } else {
        // An empty file counts as usable, since a write destroys nothing in it; one key out of the
        // twelve is enough as well, with the other eleven defaulted.
        stored.found =
            keys == 0 && !stored.file.bytes.empty() ? storedBuildInfo::state::foreign : storedBuildInfo::state::usable;
        stored.info = std::move(info);
    }
    return stored;
}

buildInfo readBuildInfo(const std::string& confFileName) { return readStoredBuildInfo(confFileName).record(); }

void keepBeforeReplacing(const std::string& confFileName, const storedBuildInfo& stored) {
    if (!stored.needsBackup()) return;
    const std::string backup = zyl_toolsBox::keepBackup(confFileName);
    const char* reason =
        stored.found == storedBuildInfo::state::foreign ? "No build information found" : "Unable to open conf file";
    zyl_toolsBox::printError({reason, ": kept the old file as ", backup, "\n"});
}

void writeBuildInfo(const std::string& confFileName, const buildInfo& info, std::string_view lineEnd) {
    prepareBuildInfo(confFileName, info, lineEnd)->commit();
}

std::unique_ptr<zyl_toolsBox::atomicFile> prepareBuildInfo(const std::string& confFileName, const buildInfo& info,
                                                           std::string_view lineEnd) {
    zyl_toolsBox::iniFile file;
    // The store starts empty, so keys and sections of the old file beyond these twelve are not
    // carried over.
    for (const auto& field : buildInfoFields) file.setValue(section, field.key, field.valueIn(info));
    return file.prepare(confFileName, lineEnd);
}
