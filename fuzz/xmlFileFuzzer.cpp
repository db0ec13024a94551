// Any bytes as version.xml: the load either fails with its own error, leaving the record as it was,
// or fills it with values that a save and a second load give back unchanged, in the line ends of the input.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/LineEnds.h"
#include "core/SemVer.h"
#include "core/XmlFile.h"
#include "fuzzCheck.h"
#include "ScratchFolder.h"
#include "silencedStream.h"

using core::semver::SemVer;
using core::semver::VersionData;
using core::semver::XmlFile;

namespace {

// The reader normalises line ends to LF and drops a text made only of blanks; every other text comes
// back byte for byte.
bool keptByTheFile(const std::string& text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    return text.find('\r') == std::string::npos && (text.empty() || !std::all_of(text.begin(), text.end(), blank));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const silencedStream quietErrors(std::cerr);
    static const testsupport::ScratchFolder folder;
    folder.write("version.xml", std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string input = folder.file("version.xml");

    SemVer record;
    const VersionData before = record.data;
    try {
        XmlFile(&record).load(input);
        fuzzCheck(record.lineEnd == core::semver::lineEndOf(folder.read("version.xml")),
                  "a load takes the line end of the file's first line feed");
    } catch (const std::runtime_error& error) {
        fuzzCheck(std::string(error.what()) == "unable to load version file", "a failed load throws its own message");
        fuzzCheck(record.data == before, "a failed load leaves the record as it was");
        return 0;
    }

    const std::string copy = folder.file("saved.xml");
    XmlFile(&record).save(copy);
    const std::string saved = folder.read("saved.xml");
    // The first line feed ends the root's start tag, never a text.
    fuzzCheck(core::semver::lineEndOf(saved) == record.lineEnd, "a save keeps the line end it loaded");
    if (record.lineEnd == "\r\n") {
        for (std::size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
            fuzzCheck(saved[at - 1] == '\r', "a save in CR LF ends every line so");
    }
    SemVer reloaded;
    XmlFile(&reloaded).load(copy);
    // Texts that the file does not keep as they are are left out of the comparison.
    VersionData expected = record.data;
    for (std::string VersionData::*text :
         {&VersionData::companyName, &VersionData::productName, &VersionData::copyright})
        if (!keptByTheFile(expected.*text)) expected.*text = reloaded.data.*text;
    fuzzCheck(reloaded.data == expected, "a record saved and loaded again is unchanged");
    return 0;
}
