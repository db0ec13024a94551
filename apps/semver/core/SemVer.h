#pragma once
// The one process-wide version record: the current values and whether the last load or save worked.
// Everything in Vernick reaches the values through SemVer::instance(); nothing here is thread-safe.

#include <memory>

#include "core/VersionData.h"

namespace core::semver {

class SemVer {
public:
    virtual ~SemVer();

    // The process-wide owning pointer; the object is created on the first call.
    static std::unique_ptr<SemVer>& instance();
    // The same pointer, left empty. A static initialiser that calls this registers the pointer's
    // destruction first, so process-wide objects defined after that call are destroyed before the record.
    static std::unique_ptr<SemVer>& holder();

    // Reads version.xml into data; loaded tells whether it worked. Never throws.
    void load();
    // Writes data to version.xml, first keeping a file that failed to load as version.xml.bak;
    // loaded tells whether it worked. Never throws.
    void save();
    // Writes version.h from data. Never throws; false (after a line on stderr) when it failed.
    bool writeHeader();

    // The record's file, in the working directory.
    static constexpr const char* fileName = "version.xml";

    VersionData data;
    bool loaded = false;

private:
    // The last load failed on a file that exists: the next save keeps it as version.xml.bak first.
    bool keepOldFile = false;
};

}  // namespace core::semver
