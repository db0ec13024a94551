/*
 * Sets up the program under test in two configurations, one on a private X display and one with
 * none, and reads the counter out of the files it leaves. Both counter readers work by round trip:
 * they parse the text, generate the file again from the parsed values and accept the counter only
 * if the bytes agree. The dialog is driven from outside through xdotool.
 */
#include "VernickProgram.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <stdexcept>

#include "NamedValues.h"
#include "VersionFiles.h"
#include "VersionValues.h"
#include "XvfbServer.h"
#include "core/SemVer.h"
#include "core/XmlFile.h"

namespace {

// A tool such as xdotool run to its end on the tests' display.
testsupport::Finished tool(const std::vector<std::string>& args) {
    testsupport::Launch launch{args};
    // A search with --sync waits for its window, so without a limit a dialog that never opens
    // would hang the test.
    launch.timeLimit = std::chrono::seconds(30);
    return testsupport::runToEnd(launch);
}

// A "static constexpr type name = value;" line.
const std::regex constant("static constexpr [a-z_:]+ ([A-Za-z]+) = (\"(.*)\"|([0-9]+));\n");

// Seconds since the epoch of a date written as "%F - %T" in UTC; throws std::invalid_argument otherwise.
std::int64_t utcSeconds(const std::string& date) {
    std::tm fields{};
    const char* end = strptime(date.c_str(), "%Y-%m-%d - %H:%M:%S", &fields);
    // strptime gives null on a mismatch and otherwise the first unread character, so trailing text
    // is refused too. The exception is a logic_error, which headerCounter turns into nullopt.
    if (!end || *end) throw std::invalid_argument("not a build date: " + date);
    return static_cast<std::int64_t>(timegm(&fields));
}

}  // namespace

const Program& VernickProgram::instance() {
    static const VernickProgram program(true);
    return program;
}

const Program& VernickProgram::headless() {
    static const VernickProgram program(false);
    return program;
}

VernickProgram::VernickProgram(bool onDisplay)
    : Program(onDisplay ? "Vernick" : "VernickHeadless", VERNICK_PATH, {"-s", "-r"},
              // GTK's allocations that live until exit are no leaks of the program's; without a display
              // the toolkit is never loaded and every leak counts.
              onDisplay ? std::vector<std::string>{"TZ=UTC", "NO_AT_BRIDGE=1", "ASAN_OPTIONS=detect_leaks=0"}
                        : std::vector<std::string>{"TZ=UTC", "DISPLAY=", "WAYLAND_DISPLAY="},
              "version.xml", "version.h", {VERNICK_DIALOG_PATH}),
      onDisplay(onDisplay) {
    const core::semver::VersionData values = makeData("Acme", "Rocket", "(c) Acme", 1, 4, 7, 20, 1600000000);
    initialRecord = testsupport::versionXml(values);
    initialCounter = static_cast<long long>(values.build);
    initialHeader = testsupport::versionHeader(values);
}

void VernickProgram::prepareRun() const {
    // The static is built on the first run that needs a display and then shared until exit;
    // headless runs never reach it.
    if (onDisplay) static const testsupport::XvfbServer display;
}

std::optional<long long> VernickProgram::recordCounter(const std::string& record) const {
    workspace.write("record", record);
    core::semver::SemVer loaded;
    try {
        core::semver::XmlFile(&loaded).load(workspace.file("record"));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    // A record that loads but differs in any byte from what its values generate has no counter.
    if (testsupport::versionXml(loaded.data) != record) return std::nullopt;
    return static_cast<long long>(loaded.data.build);
}

std::optional<long long> VernickProgram::headerCounter(const std::string& header) const {
    auto values = namedValues(header, constant);
    try {
        const core::semver::VersionData data =
            makeData(values["companyName"].c_str(), values["productName"].c_str(), values["copyright"].c_str(),
                     std::stoull(values["majorVersion"]), std::stoull(values["minorVersion"]),
                     std::stoull(values["patchNumber"]), std::stoull(values["buildNumber"]),
                     utcSeconds(values["buildDate"]));
        // Parsing alone is too lenient: "020" and "20" both give 20, but only one can equal the
        // generated header.
        if (testsupport::versionHeader(data) != header) return std::nullopt;
        return static_cast<long long>(data.build);
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

std::string VernickProgram::openDialog() {
    const testsupport::Finished found =
        tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vernick - v\\.1\\.0\\.1 b78$"});
    // xdotool prints one window id per line; the first is taken.
    return found.status == 0 ? found.out.substr(0, found.out.find('\n')) : std::string();
}

void VernickProgram::accept(const std::string& window) {
    // The key goes to whichever window has the focus, so the focus must have arrived first.
    EXPECT_EQ(tool({"xdotool", "windowfocus", "--sync", window}).status, 0);
    EXPECT_EQ(tool({"xdotool", "key", "Return"}).status, 0);
}
