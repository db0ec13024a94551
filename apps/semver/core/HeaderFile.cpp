#include "core/HeaderFile.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/AtomicFile.h"
#include "core/BuildClock.h"
#include "core/LineEnds.h"
#include "core/SemVer.h"

namespace core::semver {

namespace {

// buildDate as "YYYY-MM-DD - hh:mm:ss" in the build clock's time zone (spelt out: the Windows C library
// knows no %F or %T); "invalid date" when the calendar rejects it (a year beyond its range), so that an
// absurd date never stops the program.
std::string dateText(std::int64_t buildDate) {
    std::tm calendar{};
    if (!BuildClock().calendar(buildDate, calendar)) return "invalid date";
    char buffer[100];
    return std::string(buffer, std::strftime(buffer, sizeof buffer, "%Y-%m-%d - %H:%M:%S", &calendar));
}

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does there.
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t next = at + 2; next < at + length; ++next)
        if (byte(next) < 0x80 || byte(next) > 0xBF) return 0;
    return length;
}

// text as the inside of a C++ string literal that holds exactly its bytes. Quotes, backslashes, control
// characters and bytes that are no UTF-8 (which a compiler may reject) are escaped, and so is a question mark
// after another, which could start a trigraph; any other text is written as it is.
std::string literal(const std::string& text) {
    std::string inside;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            inside += '\\';
            inside += c;
        } else if (c == '\n') {
            inside += "\\n";
        } else if (c == '\t') {
            inside += "\\t";
        } else if (c == '?' && at > 0 && text[at - 1] == '?') {
            inside += "\\?";
        } else if (const std::size_t length = byte >= 0x80 ? utf8Length(text, at) : 0; length > 0) {
            inside.append(text, at, length);
            at += length - 1;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Three octal digits always, so that a digit after the escape cannot join it.
            inside += '\\';
            for (const int shift : {6, 3, 0}) inside += static_cast<char>('0' + ((byte >> shift) & 7));
        } else {
            inside += c;
        }
    }
    return inside;
}

// value as a decimal literal; from 2^63 on no signed type holds it, so it carries the unsigned suffix.
std::string counter(std::uint64_t value) {
    const bool unsignedOnly = value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return std::to_string(value) + (unsignedOnly ? "u" : "");
}

}  // namespace

HeaderFile::HeaderFile(SemVer* semVer) : semVer(semVer) {}

HeaderFile::~HeaderFile() = default;

void HeaderFile::write(const std::string& fileName) const { prepare(fileName)->commit(); }

std::unique_ptr<AtomicFile> HeaderFile::prepare(const std::string& fileName) const {
    const VersionData data = semVer->data;
    const std::string date = dateText(data.buildDate);
    const std::string shortVersion = std::to_string(data.major) + "." + std::to_string(data.minor);
    const std::string longVersion = shortVersion + "." + std::to_string(data.patch);
    const std::string fullVersion = longVersion + " b" + std::to_string(data.build);
    const char* rule = "//--------------------------------------------------------------\n";

    std::string text =
        "// File created automatically. Do not modify it.\n"
        "// All modifications are rejected by the Zyl semVer application.\n"
        "\n"
        "#pragma once\n"
        "\n"
        "#include <cstdint>\n"
        "#include <string_view>\n"
        "\n"
        "namespace version\n"
        "{\n";
    text += rule;
    // One line of the namespace: "static constexpr <type> <name> = <value>;".
    const auto constant = [&text](const char* type, const char* name, const std::string& value) {
        text += std::string("static constexpr ") + type + " " + name + " = " + value + ";\n";
    };
    const auto quoted = [](const std::string& inside) { return "\"" + inside + "\""; };
    constant("std::string_view", "companyName", quoted(literal(data.companyName)));
    constant("std::string_view", "productName", quoted(literal(data.productName)));
    constant("std::string_view", "copyright", quoted(literal(data.copyright)));
    text += "\n";
    constant("std::string_view", "fullVersion", quoted(fullVersion));
    constant("std::string_view", "longVersion", quoted(longVersion));
    constant("std::string_view", "shortVersion", quoted(shortVersion));
    constant("std::string_view", "buildDate", quoted(date));
    text += "\n";
    constant("size_t", "majorVersion", counter(data.major));
    constant("size_t", "minorVersion", counter(data.minor));
    constant("size_t", "patchNumber", counter(data.patch));
    constant("size_t", "buildNumber", counter(data.build));
    text += rule;
    text += "}      // namespace version\n";
    auto file = std::make_unique<AtomicFile>(fileName, "unable to create header file");
    // Its line ends are the record's, so that both files look alike to the repository that holds them.
    file->write(withLineEnds(text, semVer->lineEnd));
    return file;
}

}  // namespace core::semver
