#pragma once
// The system's own words for why a file could not be written or read, which failure lines carry after their
// text: strerror's on POSIX systems, FormatMessage's on Windows.

#include <string>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#endif

namespace reasons {

#ifdef _WIN32
// The errors of the Win32 API that the tests expect.
enum class win32Error {
    pathNotFound,
    accessDenied,
    fileTooLarge,
    diskFull,
    writeProtect,
    cantResolve,
    tooManyOpen,
    sharingViolation,
};

// What the system says for error, as a line carries it: without its closing period and line end. Tests
// compare these with Vernick's UTF-8 and Buildmark's ANSI lines, which agree while the texts are ASCII.
std::string textOf(win32Error error);

inline const std::string missing = textOf(win32Error::pathNotFound);
inline const std::string denied = textOf(win32Error::accessDenied);
inline const std::string notPermitted = textOf(win32Error::accessDenied);
// A folder opens for writing no more than a file that may not be written.
inline const std::string isAFolder = textOf(win32Error::accessDenied);
inline const std::string tooLarge = textOf(win32Error::fileTooLarge);
inline const std::string diskFull = textOf(win32Error::diskFull);
inline const std::string readOnly = textOf(win32Error::writeProtect);
inline const std::string linkLoop = textOf(win32Error::cantResolve);
inline const std::string tooManyOpen = textOf(win32Error::tooManyOpen);
// A file that another program holds open without sharing it.
inline const std::string inUse = textOf(win32Error::sharingViolation);
#else
inline const std::string missing = std::strerror(ENOENT);
inline const std::string denied = std::strerror(EACCES);
inline const std::string notPermitted = std::strerror(EPERM);
inline const std::string isAFolder = std::strerror(EISDIR);
inline const std::string tooLarge = std::strerror(EFBIG);
inline const std::string diskFull = std::strerror(ENOSPC);
inline const std::string readOnly = std::strerror(EROFS);
inline const std::string linkLoop = std::strerror(ELOOP);
inline const std::string tooManyOpen = std::strerror(EMFILE);
inline const std::string badDescriptor = std::strerror(EBADF);
#endif

}  // namespace reasons

// A failure's own text followed by the system's reason.
inline std::string withReason(const std::string& text, const std::string& reason) { return text + ": " + reason; }
