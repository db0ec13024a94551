#include "VernickProgram.h"

#include <gtest/gtest.h>

#include <regex>

#include "VernickTexts.h"
#include "VersionFiles.h"
#include "XvfbServer.h"
#include "replaced.h"

namespace {

// A tool such as xdotool run to its end on the tests' display.
testsupport::Finished tool(const std::vector<std::string>& args) {
    testsupport::Launch launch{args};
    launch.timeLimit = std::chrono::seconds(30);
    return testsupport::runToEnd(launch);
}

// The counter of a file that is exactly one of the goldens, for the build number that counter finds in it and
// the build date it holds: the tests' product at version 1.4.7, or the defaults that a run without a record
// starts from, with LF or CR LF line ends. None when it is anything else.
std::optional<long long> counterOf(const std::string& file, const std::regex& counter, const std::string& product,
                                   const std::string& defaults) {
    std::smatch found;
    const std::string date = testsupport::dateIn(file);
    if (date.empty() || !std::regex_search(file, found, counter)) return std::nullopt;
    const long long build = std::stoll(found[1].str());
    const auto number = static_cast<std::uint64_t>(build);
    for (const std::string& golden :
         {testsupport::withCounters(product, 1, 4, 7, number), testsupport::withCounters(defaults, 0, 0, 0, number)})
        for (const char* lineEnd : {"\n", "\r\n"})
            if (replaced(replaced(golden, "@DATE@", date), "\n", lineEnd) == file) return build;
    return std::nullopt;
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
    initialRecord = testsupport::storedXml;
    initialCounter = 20;
    initialHeader = testsupport::storedHeader;
}

void VernickProgram::prepareRun() const {
    if (onDisplay) static const testsupport::XvfbServer display;
}

std::optional<long long> VernickProgram::recordCounter(const std::string& record) const {
    // Up to 18 digits, which a long long always holds.
    static const std::regex build("<build>([0-9]{1,18})</build>");
    return counterOf(record, build, testsupport::rocketXml, testsupport::blankXml);
}

std::optional<long long> VernickProgram::headerCounter(const std::string& header) const {
    static const std::regex build("buildNumber = ([0-9]{1,18});\r?\n");
    return counterOf(header, build, testsupport::rocketHeader, testsupport::blankHeader);
}

std::string VernickProgram::openDialog() {
    const testsupport::Finished found =
        tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", dialogTitlePattern});
    return found.status == 0 ? found.out.substr(0, found.out.find('\n')) : std::string();
}

void VernickProgram::accept(const std::string& window) {
    EXPECT_EQ(tool({"xdotool", "windowfocus", "--sync", window}).status, 0);
    EXPECT_EQ(tool({"xdotool", "key", "Return"}).status, 0);
}
