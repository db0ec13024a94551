#pragma once
// Reads and writes version.xml: the eight values of a SemVer object's data as an element tree.
// Lives for one operation; every failure leaves one line on stderr and a std::runtime_error for the caller.

#include <string>

namespace core::semver {

class SemVer;

class XmlFile {
public:
    // semVer: the record to fill or write, not owned; it outlives this object.
    explicit XmlFile(SemVer* semVer);
    virtual ~XmlFile();

    // Replaces all eight fields of data with the file's values, or throws "unable to load version file"
    // and leaves data as it was.
    void load(const std::string& fileName);
    // Replaces the file with data's values, or throws "unable to save version file" and leaves it as it was.
    void save(const std::string& fileName) const;
    // Copies the file to fileName + ".bak" before a save replaces a file that failed to load, saying so on
    // stderr; throws "unable to save version file" when the copy cannot be made.
    void keepAsBackup(const std::string& fileName) const;

private:
    SemVer* semVer;
};

}  // namespace core::semver
