#include "launcher/VernickRun.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "launcher/ConsoleOutput.h"
#include "launcher/DialogModule.h"
#include "launcher/DisplayServer.h"
#include "core/AtomicFile.h"
#include "core/BuildClock.h"
#include "core/FolderLock.h"
#include "core/SemVer.h"
#include "core/StandardStreams.h"
#include "version.h"
#ifdef _WIN32
#include "zylTools/logConsoleGUI.h"
#endif

namespace {

// True when both names reach one file, through links, hard links or spellings of one path.
bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    std::error_code error;
    if (std::filesystem::equivalent(first, second, error)) return true;
    // Two files that are both there and were told apart are two files; the paths are compared only when one
    // is not there yet (a dangling link would create it) or the two could not be told apart.
    if (!error && std::filesystem::exists(first, error) && std::filesystem::exists(second, error)) return false;
    const std::filesystem::path firstPath = std::filesystem::weakly_canonical(first, error);
    if (error) return false;
    const std::filesystem::path secondPath = std::filesystem::weakly_canonical(second, error);
    return !error && firstPath == secondPath;
}

#ifdef _WIN32
// Statics are destroyed in the reverse order of their initialisation. Touching the record's holder
// here, ahead of logConsole, makes the log console go first at exit and the version record after it.
const bool recordOutlivesConsole = (core::semver::SemVer::holder(), true);

// It releases at exit the console that ConsoleOutput may have attached. Elsewhere a log console would have
// nothing to do, with no log file and no console window, and its file stream would cost every run the start
// of the C++ streams and a locale.
std::unique_ptr<zylTools::logConsoleGUI> logConsole;
#endif

// Adds one to counter and stamps the build date with the build clock's time.
void raise(core::semver::VersionData& data, std::uint64_t& counter) {
    ++counter;
    data.buildDate = core::semver::BuildClock().now();
}

// False, after a line on stderr, when counter cannot be raised without wrapping round to 0.
bool raisable(std::uint64_t counter, const char* name) {
    if (counter != std::numeric_limits<std::uint64_t>::max()) return true;
    core::semver::printError(std::string("unable to raise the ") + name + " number: " + std::to_string(counter) +
                             " is the largest it can hold\n");
    return false;
}

// True when the working folder has no version.xml at all, as opposed to one that did not load.
bool noVersionFile() {
    std::error_code error;
    return std::filesystem::status("version.xml", error).type() == std::filesystem::file_type::not_found;
}

}  // namespace

int VernickRun::main(int argc, char** argv) {
    // Under a file-size limit or into a closed pipe a write must fail and be reported, not kill the process.
    core::semver::AtomicFile::ignoreWriteSignals();

    ConsoleOutput::connect();
#ifdef _WIN32
    logConsole = std::make_unique<zylTools::logConsoleGUI>("");
#endif
    core::semver::printOut("Zyl semVer (v " + std::string(version::fullVersion) + ")\n");
    // The command line first, so that --help and a rejected switch answer whatever the environment holds.
    CommandLine switches;
    if (!switches.parse(argc, argv)) return -1;
    // Before the record reads the clock: an invalid SOURCE_DATE_EPOCH is one line and the end of the run.
    try {
        core::semver::BuildClock().now();
    } catch (const std::invalid_argument& error) {
        core::semver::printError(std::string(error.what()) + "\n");
        return -1;
    }
    core::semver::SemVer::instance();

    VernickRun run(switches);
    if (!run.start()) return -1;
    // A silent run whose file loaded has nothing to show: it stores the values that the never-shown dialog
    // would accept, without asking for a display, so that no display server can hold it up or break it.
    if (!run.needsDialog()) return run.finish();
    if (DisplayServer::reachable()) {
        // The dialog shows and takes the texts as bytes in the encoding of the user's environment, as a Windows
        // program has its code page; numbers, dates and messages keep the "C" conventions. Only the dialog
        // converts texts: a run without it keeps them as bytes and need not load the environment's locale.
        std::setlocale(LC_CTYPE, "");
        // A server that goes away ends the run with a line; until the dialog is on screen, one that stops
        // answering is no display either.
        DisplayServer::watch([&run](const char* how) { run.displayLost(how); });
        const int status = DialogModule::run(run, argv[0]);
        DisplayServer::standDown();
        return status;
    }
    // A silent run on a file that does not load has said why in the load's own line; a hint about a display
    // is for the person who asked for the dialog.
    if (switches.silentSwitch && !noVersionFile()) return -1;
    core::semver::printError(
        std::string("unable to show the dialog without a display: ") +
        (switches.silentSwitch ? "there is no version.xml here to load; run Vernick once under a display to create it"
                               : "set DISPLAY or WAYLAND_DISPLAY, or run with --silent on a version.xml that loads") +
        "\n");
    return -1;
}

VernickRun::VernickRun(const CommandLine& switches, std::chrono::milliseconds lockPatience)
    : switches(switches), lockPatience(lockPatience) {}

VernickRun::~VernickRun() = default;

bool VernickRun::start() {
    // From the load to the last write no other run may read or write the record; its folder is the one locked,
    // wherever a link puts it, so that runs in folders linked to one record follow one another too.
    try {
        folderLock = std::make_unique<core::semver::FolderLock>(core::semver::SemVer::fileName, lockPatience);
    } catch (const std::exception& error) {
        core::semver::printError(std::string("unable to lock version file: ") + error.what() + "\n");
        return false;
    }

    auto& record = core::semver::SemVer::instance();
    if (switches.releaseSwitch && sameFile(record->headerFileName, record->fileName)) {
        // The header would be written over the record it was made from.
        core::semver::printError(std::string("unable to write header file: ") + record->headerFileName +
                                 " is the same file as " + record->fileName + "\n");
        folderLock.reset();
        return false;
    }
    record->load();
    if (record->refusedFile()) {
        folderLock.reset();
        return false;
    }
    loaded = record->data;
    core::semver::VersionData& data = record->data;
    if ((switches.majorSwitch && !raisable(data.major, "major")) ||
        (switches.minorSwitch && !raisable(data.minor, "minor")) ||
        (switches.patchSwitch && !raisable(data.patch, "patch")) || !raisable(data.build, "build")) {
        folderLock.reset();
        return false;
    }
    if (switches.majorSwitch) raise(data, data.major);
    if (switches.minorSwitch) raise(data, data.minor);
    if (switches.patchSwitch) raise(data, data.patch);
    raise(data, data.build);
    return true;
}

core::semver::VersionData& VernickRun::record() { return core::semver::SemVer::instance()->data; }

bool VernickRun::needsDialog() const { return !(core::semver::SemVer::instance()->loaded && switches.silentSwitch); }

int VernickRun::finish() {
    // From here on the files are being written: a display that stops answering no longer ends the run.
    DisplayServer::standDown();
    const bool written = core::semver::SemVer::instance()->save(folderLock.get(), switches.releaseSwitch);
    folderLock.reset();
    finished = written ? 0 : -1;
    return finished;
}

void VernickRun::shown() { DisplayServer::standDown(); }

void VernickRun::displayLost(const char* how) {
    // The first caller ends the process; any other thread that lost the display too waits for that end.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set()) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    const int status = finished;
    if (status == notFinished) {
        // Nothing was committed: the folder's lock goes with the process, and every file stays as it was.
        core::semver::printError("unable to show the dialog: the display " + DisplayServer::name() + " " + how + "\n");
        std::_Exit(-1);
    }
    std::_Exit(status);
}
