#pragma once
// The line ends of a record file. A file keeps those it was read with, so that a repository shared by
// Windows and other systems sees no change of every line after a run; a new file gets the system's.

#include <string>
#include <string_view>

namespace core::semver {

// The line end of a new text file here: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view systemLineEnd = "\r\n";
#else
inline constexpr std::string_view systemLineEnd = "\n";
#endif

// The line end that `text` uses, as its first line feed shows: CR LF when a carriage return comes right before it,
// else LF. A text without a line feed (empty, one line, or carriage returns alone) gets systemLineEnd.
std::string_view lineEndOf(std::string_view text);
// `text`, whose lines end in LF, with lineEnd in place of each LF.
std::string withLineEnds(std::string_view text, std::string_view lineEnd);

}  // namespace core::semver
