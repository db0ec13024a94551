#pragma once
// File names as the Win32 calls take them. Names arrive as the program's arguments do, in the
// system's ANSI code page, which is also what the C library's file functions assume.

#include <string>

namespace zyl_toolsBox {

// `name` in UTF-16; an empty text when it is not valid in the ANSI code page.
std::wstring widePath(const std::string& name);

}  // namespace zyl_toolsBox
