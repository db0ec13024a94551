#pragma once
// The build information that Buildmark keeps: what a build of a product says about itself.
// It lives in the section "buildInformation" of a configuration file and is read and written whole.

#include <cstdint>
#include <string>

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

// The record in `confFileName`, missing keys defaulted after their "not found" lines;
// throws std::runtime_error "Unable to open conf file" when the file cannot be read or a number does not convert.
buildInfo readBuildInfo(const std::string& confFileName);
// Replaces `confFileName` with a file that holds exactly `info`; throws "Unable to create conf file".
void writeBuildInfo(const std::string& confFileName, const buildInfo& info);
