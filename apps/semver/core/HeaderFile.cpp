#include "core/HeaderFile.h"

#include <ctime>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "core/AtomicFile.h"
#include "core/BuildClock.h"
#include "core/SemVer.h"

namespace core::semver {

namespace {

// buildDate as "%F - %T" in the build clock's time zone; "invalid date" when the calendar rejects it
// (a year beyond its range), so that an absurd date never stops the program.
std::string dateText(std::int64_t buildDate) {
    std::tm calendar{};
    if (!BuildClock::calendar(buildDate, calendar)) return "invalid date";
    char buffer[100];
    return std::string(buffer, std::strftime(buffer, sizeof buffer, "%F - %T", &calendar));
}

}  // namespace

HeaderFile::HeaderFile(SemVer* semVer) : semVer(semVer) {}

HeaderFile::~HeaderFile() = default;

void HeaderFile::write(const std::string& fileName) const {
    const VersionData data = semVer->data;
    const std::string date = dateText(data.buildDate);
    const std::string shortVersion = std::to_string(data.major) + "." + std::to_string(data.minor);
    const std::string longVersion = shortVersion + "." + std::to_string(data.patch);
    const std::string fullVersion = longVersion + " b" + std::to_string(data.build);
    const char* rule = "//--------------------------------------------------------------\n";

    std::ostringstream text;
    text.imbue(std::locale::classic());  // no digit grouping, whatever the program's locale
    text << "// File created automatically. Do not modify it.\n"
         << "// All modifications are rejected by the Zyl semVer application.\n"
         << "\n"
         << "#pragma once\n"
         << "\n"
         << "#include <cstdint>\n"
         << "#include <string_view>\n"
         << "\n"
         << "namespace version\n"
         << "{\n"
         << rule
         << "static constexpr std::string_view companyName = \"" << data.companyName << "\";\n"
         << "static constexpr std::string_view productName = \"" << data.productName << "\";\n"
         << "static constexpr std::string_view copyright = \"" << data.copyright << "\";\n"
         << "\n"
         << "static constexpr std::string_view fullVersion = \"" << fullVersion << "\";\n"
         << "static constexpr std::string_view longVersion = \"" << longVersion << "\";\n"
         << "static constexpr std::string_view shortVersion = \"" << shortVersion << "\";\n"
         << "static constexpr std::string_view buildDate = \"" << date << "\";\n"
         << "\n"
         << "static constexpr size_t majorVersion = " << data.major << ";\n"
         << "static constexpr size_t minorVersion = " << data.minor << ";\n"
         << "static constexpr size_t patchNumber = " << data.patch << ";\n"
         << "static constexpr size_t buildNumber = " << data.build << ";\n"
         << rule
         << "}      // namespace version\n";
    if (!AtomicFile(fileName).replace(text.str())) throw std::runtime_error("unable to create header file");
}

}  // namespace core::semver
