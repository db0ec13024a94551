#pragma once
// Test helpers for version records: make one from its eight values in one expression, and show one in a
// failure one field per line, so that it shows which field differs.

#include <cstdint>
#include <ostream>

#include "core/VersionData.h"

core::semver::VersionData makeData(const char* companyName, const char* productName, const char* copyright,
                                   std::uint64_t major, std::uint64_t minor, std::uint64_t patch, std::uint64_t build,
                                   std::int64_t buildDate);

namespace core::semver {
void PrintTo(const VersionData& data, std::ostream* out);
}  // namespace core::semver
