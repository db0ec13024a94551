#pragma once
// A fresh, empty folder for one test, removed with everything in it afterwards. Tests write their input
// files there and read back exactly what the code under test left behind. A fuzzing harness keeps one for
// its whole process, where each input's files replace the previous input's.

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ScratchFolder {
public:
    // Creates the folder in the system's folder for temporary files ($TMPDIR, else /tmp, on POSIX); throws
    // std::runtime_error when it cannot.
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Removes the folder and its contents, even after a test took its own permissions away.
    virtual ~ScratchFolder();

    // The folder's absolute path, without a trailing slash.
    const std::string& path() const { return folder; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const;
    // Creates or replaces `name` with exactly `contents`; throws std::runtime_error when it cannot be written,
    // which fails a test and ends a fuzzing run as a crash.
    void write(const std::string& name, std::string_view contents) const;
    // The exact bytes of `name`; throws std::runtime_error when it cannot be read.
    std::string read(const std::string& name) const;
    // The entries of the folder, or of one of its subfolders, hidden ones included, sorted.
    std::vector<std::string> names(const std::string& subfolder = "") const;

private:
    std::string folder;
};

}  // namespace testsupport
