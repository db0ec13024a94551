#include "core/LinkTarget.h"

namespace core::semver {

// Windows links need privileges to create and are rare in a source tree; the file system follows
// them when the file is read, and a replacement puts a plain file in the link's place.
std::string linkTarget(const std::string& name) { return name; }

}  // namespace core::semver
