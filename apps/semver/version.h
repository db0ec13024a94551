// File created automatically. Do not modify it.
// All modifications are rejected by the Zyl semVer application.

#pragma once

#include <cstdint>
#include <string_view>

namespace version
{
//--------------------------------------------------------------
static constexpr std::string_view companyName = "Zyl";
static constexpr std::string_view productName = "Vernick";
static constexpr std::string_view copyright = "Copyright (c) Zyl";

static constexpr std::string_view fullVersion = "1.0.1 b78";
static constexpr std::string_view longVersion = "1.0.1";
static constexpr std::string_view shortVersion = "1.0";
static constexpr std::string_view buildDate = "2019-07-25 - 09:48:03";

static constexpr size_t majorVersion = 1;
static constexpr size_t minorVersion = 0;
static constexpr size_t patchNumber = 1;
static constexpr size_t buildNumber = 78;
//--------------------------------------------------------------
}      // namespace version
