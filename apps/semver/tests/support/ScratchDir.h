#pragma once
// A fresh empty directory for one test, removed with everything in it when the test ends.
// It also reads and writes the files of the programs under test, byte for byte.

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    // Creates a new directory under the system's temporary directory.
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::filesystem::path& path() const { return dir; }
    // The full path of name inside the directory.
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }

    // Creates or replaces the file name with exactly content.
    void write(const std::string& name, const std::string& content) const;
    // The bytes of the file name; empty when it does not exist.
    std::string read(const std::string& name) const;
    // Every file's name with its bytes, and its time of last change, for "nothing was touched" checks.
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> snapshot() const;

private:
    std::filesystem::path dir;
};

}  // namespace testsupport
