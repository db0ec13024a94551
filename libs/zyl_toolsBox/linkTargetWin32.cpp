#include "zyl_toolsBox/linkTarget.h"

namespace zyl_toolsBox {

// Windows links need privileges to create and are rare in a source tree; the file system follows
// them when the file is read, and a replacement puts a plain file in the link's place.
std::string linkTarget(const std::string& name) { return name; }

}  // namespace zyl_toolsBox
