#pragma once
// The line ends of a record file. A file keeps those it was read with, so that a repository shared by
// Windows and other systems sees no change of every line after a run; a new file gets the system's.

#include <string_view>

namespace zyl_toolsBox {

// The line end of a new text file here: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view systemLineEnd = "\r\n";
#else
inline constexpr std::string_view systemLineEnd = "\n";
#endif

// The line end that `text` uses, as its first line feed shows: CR LF when a carriage return comes right before it,
// else LF. A text without a line feed (empty, one line, or carriage returns alone) gets systemLineEnd.
std::string_view lineEndOf(std::string_view text);

}  // namespace zyl_toolsBox
