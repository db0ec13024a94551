/*
 * Ties a uniquely named directory to an object's lifetime, and reads and writes its files in
 * binary mode so that bytes pass unchanged. snapshot() uses read() for the contents and lists only
 * the top level.
 */
#include "ScratchDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X's in place, so after the call pattern holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vernick-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
    dir = pattern;
}

ScratchDir::~ScratchDir() {
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << content;
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> ScratchDir::snapshot() const {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        files[name] = {read(name), entry.last_write_time()};
    }
    return files;
}

}  // namespace testsupport
