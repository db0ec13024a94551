#pragma once
// A fresh folder under $TMPDIR (or /tmp) for one test's files, removed with everything in it afterwards.
// Reads and writes whole files by their names inside it.

#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    virtual ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's absolute path, without a trailing slash.
    const std::string& path() const;
    // The absolute path of name inside the folder.
    std::string file(const std::string& name) const;
    // Creates or truncates name with exactly these bytes.
    void write(const std::string& name, const std::string& content) const;
    // The bytes of name; fails the test when it cannot be read.
    std::string read(const std::string& name) const;
    // The names in the folder, or in one of its subfolders (hidden ones too), sorted.
    std::vector<std::string> names(const std::string& subfolder = "") const;

private:
    std::string folder;
};
