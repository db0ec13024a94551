/*
 * Makes a uniquely named folder on construction and removes it on destruction; in between, the
 * methods turn names into paths inside it. Files are opened in binary mode, and one that cannot be
 * read or written is a test failure, not an exception.
 */
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so pattern then holds
    // the real name.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/semver-core-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    folder = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // remove_all cannot empty a folder its owner may not write to.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(folder, ignored);
}

const std::string& ScratchFolder::path() const { return folder; }

std::string ScratchFolder::file(const std::string& name) const { return folder + "/" + name; }

void ScratchFolder::write(const std::string& name, const std::string& content) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << content;
    // Closing first makes the check cover buffered bytes too.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << name;
}

std::string ScratchFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << name;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> ScratchFolder::names(const std::string& subfolder) const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(file(subfolder)))
        result.push_back(entry.path().filename().string());
    // directory_iterator's order is unspecified.
    std::sort(result.begin(), result.end());
    return result;
}
