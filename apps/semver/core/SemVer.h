#pragma once
// The one process-wide version record: the current values and whether the last load or save worked.
// Everything in Vernick reaches the values through SemVer::instance(); nothing here is thread-safe.

#include <memory>
#include <string_view>

#include "core/LineEnds.h"
#include "core/VersionData.h"

namespace core::semver {

class FolderLock;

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
    // True after a load that found no regular file in version.xml's place (a FIFO, a device, a folder): it was
    // not read, and the run must end without replacing it.
    bool refusedFile() const { return refused; }
    // Writes data to version.xml, first keeping a file that failed to load under the first free name of
    // version.xml.bak, version.xml.bak.1, ...;
    // loaded tells whether it worked. Never throws.
    void save();
    // save(), and with `withHeader` version.h from the same values. Both files are written and made ready
    // before either replaces its old one, and neither does unless both can, so that no raise goes without its
    // header; `lock`, when given, confirms that the record goes where it was locked. Never throws; false,
    // after a line on stderr for each failure, when anything failed. loaded tells whether the record was saved.
    bool save(const FolderLock* lock, bool withHeader);
    // Writes version.h from data. Never throws; false (after a line on stderr) when it failed.
    bool writeHeader();

    // The record's file and the header's, in the working directory.
    static constexpr const char* fileName = "version.xml";
    static constexpr const char* headerFileName = "version.h";

    VersionData data;
    bool loaded = false;
    // The line end of version.xml as the last load read it, which its save and the header keep; the
    // system's for a file that was not there or had none.
    std::string_view lineEnd = systemLineEnd;

private:
    // The last load failed on a file that exists: the next save keeps it as a backup first.
    bool keepOldFile = false;
    bool refused = false;
};

}  // namespace core::semver
