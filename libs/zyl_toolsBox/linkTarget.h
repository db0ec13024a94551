#pragma once
// Resolution of a file name through symbolic links to the file that is finally meant.
// Files are replaced and locked at their target, so that a link stays a link.

#include <string>

namespace zyl_toolsBox {

// The name that `name` finally points to, following links relative to the folder of each link;
// `name` itself when it is not a link. The result need not exist.
std::string linkTarget(const std::string& name);

}  // namespace zyl_toolsBox
