// A header of the library's own, included by nothing else.
#pragma once

constexpr const char* rulesName = "core";
