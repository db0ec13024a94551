#pragma once
// Writes version.h: a SemVer object's data as compile-time constants in the namespace version.
// Lives for one operation; the header is generated whole each time and never read back.

#include <memory>
#include <string>

namespace core::semver {

class AtomicFile;
class SemVer;

class HeaderFile {
public:
    // semVer: the record to write from, not owned; it outlives this object.
    explicit HeaderFile(SemVer* semVer);
    virtual ~HeaderFile();

    // Replaces the file with the 26 lines of the header, or throws "unable to create header file" (followed
    // by ": " and the system's reason) and leaves it as it was.
    void write(const std::string& fileName) const;
    // write up to its last step: the file written but not yet committed.
    std::unique_ptr<AtomicFile> prepare(const std::string& fileName) const;

private:
    SemVer* semVer;
};

}  // namespace core::semver
