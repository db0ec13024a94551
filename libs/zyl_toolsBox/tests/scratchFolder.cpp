/*
 * Creates a freshly named folder under the system's temporary folder and resolves each name a test
 * uses to a path inside it. The folder member stays empty until a creation succeeds, which is what
 * ends the constructor's search.
 */
#include "scratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

scratchFolder::scratchFolder() {
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    std::random_device seed;
    // A fresh name of our own, as mkdtemp would make, with what every platform's library offers.
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
        const std::string candidate = (parent / ("zyl-test-" + std::to_string(seed()))).string();
        // create_directory gives false when the folder exists already, so another run's folder is
        // not adopted and a new number is drawn.
        if (std::filesystem::create_directory(candidate)) folder = candidate;
    }
    if (folder.empty()) throw std::runtime_error("cannot create a scratch folder");
}

scratchFolder::~scratchFolder() {
    // With an error code, remove_all reports a failure instead of throwing out of the destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string scratchFolder::file(const std::string& name) const {
    return folder + "/" + name;
}

void scratchFolder::write(const std::string& name, const std::string& contents) const {
    // Binary mode keeps line ends as given, and the temporary stream closes with this statement,
    // before a test reads the file.
    std::ofstream(file(name), std::ios::binary) << contents;
}

std::string scratchFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    EXPECT_TRUE(in) << name << " cannot be read";
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> scratchFolder::names() const {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no specified order.
    std::sort(entries.begin(), entries.end());
    return entries;
}
