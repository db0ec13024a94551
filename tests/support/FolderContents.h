#pragma once
// Everything a folder holds at one moment, subfolders included: what each entry is, and a file's bytes.
// Two of them compare entry by entry, so that a stray temporary file or a link turned into a file shows.

#include <map>
#include <string>

namespace testsupport {

// Each entry by its path relative to folder: "file: " and the bytes, "folder", "link to " and where it points,
// or what else it is ("fifo", "character device"). Links are not followed.
using FolderContents = std::map<std::string, std::string>;

// Whether a file's time of last change is part of its entry: compared where a run must not even rewrite a
// file with the bytes it had; ignored where a test replaces entries of what a run rewrote, or copies them.
enum class FileTimes { ignored, compared };

FolderContents contentsOf(const std::string& folder, FileTimes times = FileTimes::ignored);

// True when folder holds a hidden entry, such as a temporary that a run writes.
bool holdsTemporary(const std::string& folder);

}  // namespace testsupport
