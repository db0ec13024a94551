#include "Vernick.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <memory>

#include <wx/cmdline.h>
#include <wx/image.h>
#include <wx/log.h>

#include "core/BuildClock.h"
#include "core/FolderLock.h"
#include "core/SemVer.h"
#include "gui/MainDialog.h"
#include "version.h"
#include "zylTools/logConsoleGUI.h"

wxIMPLEMENT_APP_NO_MAIN(Vernick);

namespace {

// Statics are destroyed in the reverse order of their initialisation. Touching the record's holder
// here, ahead of logConsole, makes the log console go first at exit and the version record after it.
const bool recordOutlivesConsole = (core::semver::SemVer::holder(), true);

std::unique_ptr<zylTools::logConsoleGUI> logConsole;

// How long a run waits for another run on the same folder before it gives up: long enough for a parallel
// build's silent runs to queue behind one another, bounded for a dialog that someone left open.
constexpr std::chrono::seconds lockPatience(60);

// OnExit's result, which the toolkit's entry drops.
int exitHookStatus = 0;

const wxCmdLineEntryDesc commandLine[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "M", "major", "increases major version", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "m", "minor", "increases minor version", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "p", "patch", "increases patch version", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "r", "release", "creates new header file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "s", "silent", "doesn't display GUI", wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END,
};

// Adds one to counter and stamps the build date with the build clock's time.
void raise(core::semver::VersionData& data, std::uint64_t& counter) {
    ++counter;
    data.buildDate = core::semver::BuildClock::now();
}

}  // namespace

int Vernick::run(int argc, char** argv) {
    // Under a file-size limit a write must fail and be reported, not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    wxDISABLE_DEBUG_SUPPORT();
    const int status = wxEntry(argc, argv);
    return exitHookStatus != 0 ? exitHookStatus : status;
}

Vernick::~Vernick() = default;

bool Vernick::OnInit() {
    // The toolkit's default log target opens a modal box on errors, which would hang a silent run.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    logConsole = std::make_unique<zylTools::logConsoleGUI>("");
    std::cout << "Zyl semVer (v " << version::fullVersion << ")" << std::endl;
    if (!core::semver::BuildClock::checkEnvironment()) return false;  // before the record reads the clock
    auto& record = core::semver::SemVer::instance();
    wxInitAllImageHandlers();

    if (!parseCommandLine()) return false;

    // From the load to the last write no other run may read or write the folder's files.
    try {
        folderLock = std::make_unique<core::semver::FolderLock>(".", lockPatience);
    } catch (const std::exception& error) {
        std::cerr << "unable to lock version file: " << error.what() << std::endl;
        return false;
    }

    record->load();
    const core::semver::VersionData loadedValues = record->data;
    core::semver::VersionData& data = record->data;
    if (majorSwitch) raise(data, data.major);
    if (minorSwitch) raise(data, data.minor);
    if (patchSwitch) raise(data, data.patch);
    raise(data, data.build);

    // The toolkit owns the dialog; its close handler destroys it, which ends the event loop.
    auto* dialog = new gui::MainDialog(loadedValues);
    if (record->loaded && silentSwitch) {
        dialog->accept();
    } else {
        dialog->Show(true);
    }
    return true;
}

int Vernick::OnExit() {
    auto& record = core::semver::SemVer::instance();
    record->save();
    bool written = record->loaded;
    if (releaseSwitch) written = record->writeHeader() && written;
    folderLock.reset();
    const int baseStatus = wxApp::OnExit();
    exitHookStatus = written ? baseStatus : -1;
    return exitHookStatus;
}

bool Vernick::parseCommandLine() {
    wxCmdLineParser parser;
    parser.SetCmdLine(argc, argv);
    parser.SetDesc(commandLine);
    parser.SetSwitchChars("-");
    if (parser.Parse(true) != 0) return false;

    majorSwitch = parser.Found("major");
    minorSwitch = parser.Found("minor");
    patchSwitch = parser.Found("patch");
    releaseSwitch = parser.Found("release");
    silentSwitch = parser.Found("silent");
    return true;
}
