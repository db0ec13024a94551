#pragma once
// Reads and writes version.xml: the eight values of a SemVer object's data as an element tree.
// Lives for one operation; every failure leaves one line on stderr and a std::runtime_error for the caller.

#include <memory>
#include <stdexcept>
#include <string>

namespace core::semver {

class AtomicFile;
class SemVer;

class XmlFile {
public:
    // What load throws, with the message "unable to load version file", for a name that holds no regular file
    // once links are followed (a folder, a FIFO, a device): it is never read, and must not be replaced either.
    class NotARegularFile : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // semVer: the record to fill or write, not owned; it outlives this object.
    explicit XmlFile(SemVer* semVer);
    virtual ~XmlFile();

    // Replaces all eight fields of data with the file's values, or throws "unable to load version file"
    // and leaves data as it was.
    void load(const std::string& fileName);
    // Replaces the file with data's values, or throws "unable to save version file" and leaves it as it was.
    void save(const std::string& fileName) const;
    // save up to its last step: the file written but not yet committed.
    std::unique_ptr<AtomicFile> prepare(const std::string& fileName) const;
    // Keeps a file that failed to load before a save replaces it, under the first free name of fileName + ".bak",
    // ".bak.1", ".bak.2", ..., saying so on stderr: a copy, or the file itself moved there when it may not be
    // read. Throws "unable to save version file" when it cannot be kept.
    void keepAsBackup(const std::string& fileName) const;

private:
    SemVer* semVer;
};

}  // namespace core::semver
