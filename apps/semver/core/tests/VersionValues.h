#pragma once
// Test helpers for version records: make one from its eight values in one expression, and compare two
// field by field, so that a failure names the field that differs.

#include <cstdint>

#include "core/VersionData.h"

core::semver::VersionData makeData(const char* companyName, const char* productName, const char* copyright,
                                   std::uint64_t major, std::uint64_t minor, std::uint64_t patch,
                                   std::uint64_t build, std::int64_t buildDate);

void expectSameData(const core::semver::VersionData& expected, const core::semver::VersionData& actual);
