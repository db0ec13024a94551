/*
 * Tells an intact record or header from a damaged one by a round trip: the text is parsed into a
 * buildInfo, written again with the line end found in it and compared with the original. A match
 * yields the build number as the counter, while a mismatch or a failed parse yields nullopt. Both
 * checks write to the same "again" file in the one workspace, so they must not overlap.
 */
#include "BuildmarkProgram.h"

#include <regex>
#include <stdexcept>

#include "NamedValues.h"
#include "buildInfo.h"
#include "incrementMode.h"

namespace {

const buildInfo initialInfo{
    "Zyl Software",       "Tool", "Console tool", "tool.exe", "tool", "Copyright (c) 2019 Zyl Software", 1, 2, 3, 4, 9,
    "2019-07-25 09:48:03"};

// The guard's stamp, the fourteen digits of "APPVERSION_20190725094803_H".
const std::regex guardStamp("APPVERSION_([0-9]{14})_H");

// A "#define NAME value" line, the value padded to its column.
const std::regex definition("#define ([A-Z_]+) +(\"(.*)\"|(-?[0-9]+))\r?\n");

// The line end of a file that the tool wrote, all of whose lines end alike.
const char* lineEndIn(const std::string& file) { return file.find("\r\n") != std::string::npos ? "\r\n" : "\n"; }

}  // namespace

const Program& BuildmarkProgram::instance() {
    static const BuildmarkProgram program;
    return program;
}

// The base class and its workspace exist before this body runs, so the writers can already use it.
// Reading the files back makes the starting texts exactly what the writers produce, with counter
// 9.
BuildmarkProgram::BuildmarkProgram()
    : Program("Buildmark", BUILDMARK_PATH, {"-i"}, {}, "appVersion.conf", "appVersion.h") {
    writeBuildInfo(workspace.file("initial.conf"), initialInfo);
    writeHeaderFile(workspace.file("initial.h"), initialInfo);
    initialRecord = workspace.read("initial.conf");
    initialCounter = initialInfo.buildNumber;
    initialHeader = workspace.read("initial.h");
}

std::optional<long long> BuildmarkProgram::recordCounter(const std::string& record) const {
    workspace.write("record", record);
    try {
        const buildInfo info = readBuildInfo(workspace.file("record"));
        // Passing on the record's own line end lets one with CR LF match too.
        writeBuildInfo(workspace.file("again"), info, lineEndIn(record));
        if (workspace.read("again") != record) return std::nullopt;
        return info.buildNumber;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<long long> BuildmarkProgram::headerCounter(const std::string& header) const {
    std::smatch guard;
    if (!std::regex_search(header, guard, guardStamp)) return std::nullopt;
    // Not const, because looking up a missing name with [] inserts an empty string.
    auto values = namedValues(header, definition);
    try {
        const buildInfo info{values["COMPANY_NAME"],
                             values["PRODUCT_NAME"],
                             values["FILE_DESCRIPTION"],
                             values["ORIGINAL_FILENAME"],
                             values["INTERNAL_NAME"],
                             values["COPYRIGHT"],
                             std::stoi(values["MAJOR_VERSION"]),
                             std::stoi(values["MINOR_VERSION"]),
                             std::stoi(values["MAJOR_REVISION"]),
                             std::stoi(values["MINOR_REVISION"]),
                             std::stoi(values["BUILD_NUMBER"]),
                             values["BUILD_DATE"]};
        // Written again at another moment, the same values differ only in the guard's stamp.
        writeHeaderFile(workspace.file("again"), info, lineEndIn(header));
        // Each stamp becomes the header's first one, so a header whose stamps disagree among
        // themselves still fails.
        const std::string again = std::regex_replace(workspace.read("again"), guardStamp, guard.str());
        if (again != header) return std::nullopt;
        return info.buildNumber;
    } catch (const std::logic_error&) {
        // std::stoi throws a logic_error both for a missing number, which reads as an empty
        // string, and for one beyond int, such as 3000000000.
        return std::nullopt;
    }
}
