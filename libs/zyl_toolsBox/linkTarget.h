#pragma once
// Resolution of a file name through symbolic links to the file that is finally meant.
// Files are replaced and locked at their target, so that a link stays a link; a name of a stream that the
// process already has open means that stream, not the file the system shows behind it.

#include <string>

namespace zyl_toolsBox {

// The descriptor that `name` stands for when it names a stream this process has open: 0, 1 and 2 for
// /dev/stdin, /dev/stdout and /dev/stderr, N for /dev/fd/N and /proc/self/fd/N; -1 for any other name.
// (POSIX: Windows has no such names.)
int streamOf(const std::string& name);

// The name that `name` finally points to, following links relative to the folder of each link, and
// stopping at a name of an open stream; `name` itself when it is not a link. The result need not exist.
std::string linkTarget(const std::string& name);

// True when both names reach one existing file, through links, hard links or spellings of one path. A name
// that leads to no file is no other file: writing it creates one.
bool sameFile(const std::string& first, const std::string& second);

}  // namespace zyl_toolsBox
