#pragma once
// File names as the Win32 calls take them. Vernick's names arrive in the system's ANSI code page, the
// process's encoding, as the C library's file functions assume them too.

#include <string>

namespace core::semver {

// name in UTF-16; empty when it is not valid in the ANSI code page.
std::wstring widePath(const std::string& name);

}  // namespace core::semver
