/*
 * Makes a randomly named folder under the system's temporary folder, and writes, reads and lists
 * entries in it until the destructor removes it. The other methods build their paths through file,
 * which only joins names and checks nothing. An empty member folder means that none has been
 * created yet, which drives the constructor's loop.
 */
#include "ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

ScratchFolder::ScratchFolder() {
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    std::random_device seed;
    // A fresh name of our own, as mkdtemp would make, with what every platform's library offers.
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
        const std::string candidate = (parent / ("vt-test-" + std::to_string(seed()))).string();
        // False means that the name is taken, so another is tried and an existing folder is never
        // adopted; other errors throw.
        if (std::filesystem::create_directory(candidate)) folder = candidate;
    }
    if (folder.empty()) throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Without the owner's permissions the folder could not be emptied. The error code keeps both
    // calls from throwing file system errors in a destructor.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(folder, ignored);
}

std::string ScratchFolder::file(const std::string& name) const { return folder + "/" + name; }

void ScratchFolder::write(const std::string& name, std::string_view contents) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffer, so a failure at that point still shows in the check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> ScratchFolder::names(const std::string& subfolder) const {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(file(subfolder)))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace testsupport
