#pragma once
// Everything a folder holds at one moment, subfolders included: what each entry is, and a file's bytes.
// Two of them compare entry by entry, so that a stray temporary file or a link turned into a file shows.

#include <map>
#include <string>

// Each entry by its path relative to folder: "file: " and the bytes, "folder", "link to " and where it points,
// or what else it is ("fifo", "character device"). Links are not followed.
using FolderContents = std::map<std::string, std::string>;

FolderContents contentsOf(const std::string& folder);

// True when folder holds a hidden entry, such as a temporary that a run writes.
bool holdsTemporary(const std::string& folder);
