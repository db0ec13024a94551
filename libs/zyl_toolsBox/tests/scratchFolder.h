#pragma once
// A fresh, empty folder for one test, removed with everything in it afterwards.
// Tests write their input files there and read back exactly what the code left behind.

#include <string>
#include <vector>

class scratchFolder {
public:
    // Creates the folder in the system's folder for temporary files ($TMPDIR, else /tmp, on POSIX).
    scratchFolder();
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;
    // Removes the folder and its contents.
    virtual ~scratchFolder();

    const std::string& path() const { return folder; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const;
    // Creates or replaces `name` with exactly `contents`.
    void write(const std::string& name, const std::string& contents) const;
    // The exact bytes of `name`; fails the test when it cannot be read.
    std::string read(const std::string& name) const;
    // Every entry of the folder, hidden ones included, sorted.
    std::vector<std::string> names() const;

private:
    std::string folder;
};
