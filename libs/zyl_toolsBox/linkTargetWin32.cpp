#include "zyl_toolsBox/linkTarget.h"

#include <filesystem>

#include "zyl_toolsBox/widePath.h"

namespace zyl_toolsBox {

// Windows links need privileges to create and are rare in a source tree; the file system follows
// them when the file is read, and a replacement puts a plain file in the link's place.
std::string linkTarget(const std::string& name) { return name; }

bool sameFile(const std::string& first, const std::string& second) {
    // The file system's own answer: it opens both files and compares their volume and file index.
    std::error_code error;
    return std::filesystem::equivalent(widePath(first), widePath(second), error);
}

}  // namespace zyl_toolsBox
