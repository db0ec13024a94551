#pragma once
// The system's own words for a Win32 error, which failure lines carry after their text as they carry
// strerror's on POSIX systems.

#include <string>

namespace core::semver {

// The text of `error` (a GetLastError() value) in UTF-8, without its closing period and line end; the
// error's number when the system has no text for it.
std::string systemReason(unsigned long error);

}  // namespace core::semver
