#pragma once
// What the file system says of a path, for tests that check how a file was replaced.
// Both the library's tests and Buildmark's end-to-end tests ask these questions.

#include <string>
#include <sys/types.h>

// The permission bits of the file that `path` names (links followed); a test failure if there is none.
mode_t permissions(const std::string& path);

// True when `path` itself is a symbolic link.
bool isLink(const std::string& path);
