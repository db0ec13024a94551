#pragma once
// The build information that Buildmark keeps: what a build of a product says about itself.
// It lives in the section "buildInformation" of a configuration file and is read and written whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/fileContents.h"
#include "zyl_toolsBox/lineEnds.h"

struct buildInfo {
    std::string companyName;
    std::string productName;
    std::string fileDescription;
    std::string originalFilename;
    std::string internalName;
    std::string copyright;
    std::int32_t majorVersion = 0;
    std::int32_t minorVersion = 0;
    std::int32_t majorRevision = 0;
    std::int32_t minorRevision = 0;
    std::int32_t buildNumber = 0;
    std::string buildDate;
};

// One of the record's fields: its key in the file, its question in the --init dialogue (which is also its
// label in the summary) and its member, a text or a number.
struct buildInfoField {
    const char* key;
    const char* question;             // null for the build date, which the dialogue neither asks nor shows
    std::string buildInfo::*text;     // null for a number
    std::int32_t buildInfo::*number;  // null for a text

    // The field's value in `info` as text, a number in plain decimal.
    std::string valueIn(const buildInfo& info) const;
};

// The twelve fields in the record's order, in which they are read, written and asked.
extern const buildInfoField buildInfoFields[12];

// Equal when all twelve fields are.
bool operator==(const buildInfo& left, const buildInfo& right);
bool operator!=(const buildInfo& left, const buildInfo& right);

// A configuration file as one reading found it: its bytes and the record they hold.
struct storedBuildInfo {
    enum class state {
        missing,     // no file
        unreadable,  // a file that may not be read
        unusable,    // a number of the record does not convert
        foreign,     // a file that is not empty but holds not one key of the record
        usable,      // the record, its missing keys defaulted
    };

    state found = state::missing;
    zyl_toolsBox::fileContents file;
    buildInfo info;  // the defaults unless found is usable

    // The record; throws std::runtime_error "Unable to open conf file" when the file holds none, followed by
    // ": " and the system's reason when it may not be read.
    const buildInfo& record() const;
    // True when the file holds something that a write would destroy: a file that may not be read, one
    // with a number that does not convert, one with not a key of the record.
    bool needsBackup() const;
    // The line end of the file as read, which its replacement and the header keep; the system's for a new one.
    std::string_view lineEnd() const { return zyl_toolsBox::lineEndOf(file.bytes); }
    // True when `confFileName` holds what it held at this reading; throws as readStoredBuildInfo does.
    bool unchanged(const std::string& confFileName) const;
};

// Reads `confFileName` whole and the record from it, missing keys defaulted after their "not found" lines.
// Throws std::runtime_error "Unable to open conf file: ", the name and " is not a regular file" for a folder,
// FIFO or device in its place, which it never opens for reading.
storedBuildInfo readStoredBuildInfo(const std::string& confFileName);
// The record in `confFileName`, missing keys defaulted after their "not found" lines; throws
// std::runtime_error "Unable to open conf file" when the file cannot be read or a number does not convert,
// and as readStoredBuildInfo for what is no regular file.
buildInfo readBuildInfo(const std::string& confFileName);
// Before a write replaces the file that `stored` was read from: keeps it under the first free backup name
// when it needs one, with one line on stderr that names the backup. Throws std::runtime_error
// "Unable to keep the old file as " and the backup's name when it cannot be kept.
void keepBeforeReplacing(const std::string& confFileName, const storedBuildInfo& stored);
// Replaces `confFileName` with a file that holds exactly `info`, each line ended by `lineEnd`; throws
// "Unable to create conf file".
void writeBuildInfo(const std::string& confFileName, const buildInfo& info,
                    std::string_view lineEnd = zyl_toolsBox::systemLineEnd);
// writeBuildInfo up to its last step: the file written but not yet committed.
std::unique_ptr<zyl_toolsBox::atomicFile> prepareBuildInfo(const std::string& confFileName, const buildInfo& info,
                                                           std::string_view lineEnd = zyl_toolsBox::systemLineEnd);
