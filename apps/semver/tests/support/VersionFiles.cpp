#include "VersionFiles.h"

#include <gtest/gtest.h>

namespace testsupport {

std::string versionXml(const core::semver::VersionData& values) {
    return "<Zyl_semver Version=\"1.0.0\">\n"
           "    <General>\n"
           "        <companyName>" + values.companyName + "</companyName>\n"
           "        <productName>" + values.productName + "</productName>\n"
           "        <copyright>" + values.copyright + "</copyright>\n"
           "    </General>\n"
           "    <Build>\n"
           "        <major>" + std::to_string(values.major) + "</major>\n"
           "        <minor>" + std::to_string(values.minor) + "</minor>\n"
           "        <patch>" + std::to_string(values.patch) + "</patch>\n"
           "        <build>" + std::to_string(values.build) + "</build>\n"
           "        <buildDate>" + std::to_string(values.buildDate) + "</buildDate>\n"
           "    </Build>\n"
           "</Zyl_semver>\n";
}

std::string versionHeader(const core::semver::VersionData& values) {
    const std::time_t when = static_cast<std::time_t>(values.buildDate);
    const std::tm* utc = std::gmtime(&when);
    char date[100] = "invalid date";
    if (utc) std::strftime(date, sizeof date, "%F - %T", utc);
    const std::string shortVersion = std::to_string(values.major) + "." + std::to_string(values.minor);
    const std::string longVersion = shortVersion + "." + std::to_string(values.patch);
    const std::string fullVersion = longVersion + " b" + std::to_string(values.build);
    const std::string rule = "//--------------------------------------------------------------\n";
    return "// File created automatically. Do not modify it.\n"
           "// All modifications are rejected by the Zyl semVer application.\n"
           "\n"
           "#pragma once\n"
           "\n"
           "#include <cstdint>\n"
           "#include <string_view>\n"
           "\n"
           "namespace version\n"
           "{\n" + rule +
           "static constexpr std::string_view companyName = \"" + values.companyName + "\";\n"
           "static constexpr std::string_view productName = \"" + values.productName + "\";\n"
           "static constexpr std::string_view copyright = \"" + values.copyright + "\";\n"
           "\n"
           "static constexpr std::string_view fullVersion = \"" + fullVersion + "\";\n"
           "static constexpr std::string_view longVersion = \"" + longVersion + "\";\n"
           "static constexpr std::string_view shortVersion = \"" + shortVersion + "\";\n"
           "static constexpr std::string_view buildDate = \"" + date + "\";\n"
           "\n"
           "static constexpr size_t majorVersion = " + std::to_string(values.major) + ";\n"
           "static constexpr size_t minorVersion = " + std::to_string(values.minor) + ";\n"
           "static constexpr size_t patchNumber = " + std::to_string(values.patch) + ";\n"
           "static constexpr size_t buildNumber = " + std::to_string(values.build) + ";\n" + rule +
           "}      // namespace version\n";
}

core::semver::VersionData expectSavedWithRunDate(const std::string& saved, core::semver::VersionData values,
                                                 std::time_t before, std::time_t after) {
    const auto at = saved.find("<buildDate>");
    EXPECT_NE(at, std::string::npos) << saved;
    if (at == std::string::npos) return values;
    values.buildDate = std::stoll(saved.substr(at + 11));
    EXPECT_GE(values.buildDate, before);
    EXPECT_LE(values.buildDate, after);
    EXPECT_EQ(saved, versionXml(values));
    return values;
}

}  // namespace testsupport
