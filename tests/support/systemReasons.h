#pragma once
// The system's own words for why a file could not be written, which failure lines carry after their text.

#include <cerrno>
#include <cstring>
#include <string>

namespace reasons {

inline const std::string missing = std::strerror(ENOENT);
inline const std::string denied = std::strerror(EACCES);
inline const std::string notPermitted = std::strerror(EPERM);
inline const std::string isAFolder = std::strerror(EISDIR);
inline const std::string tooLarge = std::strerror(EFBIG);
inline const std::string diskFull = std::strerror(ENOSPC);
inline const std::string readOnly = std::strerror(EROFS);
inline const std::string linkLoop = std::strerror(ELOOP);
inline const std::string tooManyOpen = std::strerror(EMFILE);

}  // namespace reasons

// A failure's own text followed by the system's reason, which failures carry on POSIX systems only.
#ifdef _WIN32
inline std::string withReason(const std::string& text, const std::string&) { return text; }
#else
inline std::string withReason(const std::string& text, const std::string& reason) { return text + ": " + reason; }
#endif
