/*
 * Makes a uniquely named folder, builds the paths of files in it, and removes it with its contents
 * on destruction.
 */
#include "fuzzFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzzCheck.h"

fuzzFolder::fuzzFolder(const std::string& harness) {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X in place, so pattern
    // then holds the real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + harness + "-XXXXXX";
    fuzzCheck(mkdtemp(pattern.data()) != nullptr, "the scratch folder can be created");
    folder = pattern;
}

fuzzFolder::~fuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string fuzzFolder::file(const std::string& name) const { return folder + "/" + name; }

std::string fuzzFolder::write(const std::string& name, std::string_view content) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    fuzzCheck(static_cast<bool>(out), "the input file can be written");
    return path;
}
