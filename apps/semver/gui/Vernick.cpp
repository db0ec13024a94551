#include "gui/Vernick.h"

#include <cstdlib>
#include <string>

#include <wx/image.h>
#include <wx/log.h>

#include "DialogSession.h"
#include "core/SemVer.h"
#include "gui/MainDialog.h"

#ifdef __WXGTK__
#include <gdk/gdk.h>
#include <sys/stat.h>
#endif

wxIMPLEMENT_APP_NO_MAIN(Vernick);

namespace {

DialogSession* attachedRun = nullptr;

// OnExit's result, which the toolkit's entry drops.
int exitHookStatus = 0;

// Whether the toolkit got as far as OnInit: when it did not, it could not open the display.
bool initialised = false;

#ifdef __WXGTK__
// GLib reaches a session bus that DBUS_SESSION_BUS_ADDRESS does not name by starting dbus-launch, found on the
// PATH, which may hold anything. Where the user's session has its bus at the standard place, the toolkit is
// given that; without one, an address that connects nowhere, and no accessibility bridge, which could not
// reach its bus without a session bus either.
void keepToolkitFromStartingPrograms() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    const std::string bus = runtimeFolder ? std::string(runtimeFolder) + "/bus" : std::string();
    struct stat found {};
    if (!bus.empty() && stat(bus.c_str(), &found) == 0 && S_ISSOCK(found.st_mode)) {
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    } else {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
    }
}
#endif

}  // namespace

int Vernick::run(DialogSession& session, char* programName) {
    attach(&session);
    wxDISABLE_DEBUG_SUPPORT();
#ifdef __WXGTK__
    keepToolkitFromStartingPrograms();
    // The dialog draws nothing with OpenGL; asked for it at start, the GL library crashes on a server that
    // goes away while it answers.
    setenv("GDK_GL", "disable", 0);
#endif
    // A toolkit that cannot open the display says so with a line of its own that does not name it.
    wxLog::EnableLogging(false);
    int argc = 1;
    char* argv[] = {programName, nullptr};
    const int status = wxEntry(argc, argv);
    if (!initialised) session.displayLost("could not be opened");
    return exitHookStatus != 0 ? exitHookStatus : status;
}

int vernickDialogRun(DialogSession* session, char* programName) { return Vernick::run(*session, programName); }

void Vernick::attach(DialogSession* session) { attachedRun = session; }

Vernick::~Vernick() = default;

bool Vernick::OnInit() {
    initialised = true;
    wxLog::EnableLogging(true);
    // The toolkit's default log target opens a modal box on errors, which would hang the run.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    // The dialog reads and commits the record through the singleton of its own side of the boundary,
    // which is the launcher's one only where the dialog is linked in.
    core::semver::SemVer::instance()->data = attachedRun->record();

    // The toolkit owns the dialog; its close handler destroys it, which ends the event loop.
    (new gui::MainDialog(attachedRun->loadedValues()))->Show(true);
    // On screen once the server has answered a round trip made after the window was asked for.
    CallAfter([] {
#ifdef __WXGTK__
        gdk_display_sync(gdk_display_get_default());
#endif
        attachedRun->shown();
    });
    return true;
}

int Vernick::OnExit() {
    attachedRun->record() = core::semver::SemVer::instance()->data;
    const bool written = attachedRun->finish() == 0;
    const int baseStatus = wxApp::OnExit();
    exitHookStatus = written ? baseStatus : -1;
    return exitHookStatus;
}
