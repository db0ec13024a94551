#pragma once
// The system's own words for a Win32 error, which failure lines carry after their text as they carry
// strerror's on POSIX systems.

#include <string>

namespace zyl_toolsBox {

// The text of `error` (a GetLastError() value) in the ANSI code page, in which Buildmark's lines reach
// the console, without its closing period and line end; the error's number when the system has no text.
std::string systemReason(unsigned long error);

}  // namespace zyl_toolsBox
