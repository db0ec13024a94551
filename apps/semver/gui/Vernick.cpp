#include "gui/Vernick.h"

#include <wx/image.h>
#include <wx/log.h>

#include "DialogSession.h"
#include "core/SemVer.h"
#include "gui/MainDialog.h"

wxIMPLEMENT_APP_NO_MAIN(Vernick);

namespace {

DialogSession* attachedRun = nullptr;

// OnExit's result, which the toolkit's entry drops.
int exitHookStatus = 0;

}  // namespace

int Vernick::run(DialogSession& session, char* programName) {
    attach(&session);
    wxDISABLE_DEBUG_SUPPORT();
    int argc = 1;
    char* argv[] = {programName, nullptr};
    const int status = wxEntry(argc, argv);
    return exitHookStatus != 0 ? exitHookStatus : status;
}

int vernickDialogRun(DialogSession* session, char* programName) { return Vernick::run(*session, programName); }

void Vernick::attach(DialogSession* session) { attachedRun = session; }

Vernick::~Vernick() = default;

bool Vernick::OnInit() {
    // The toolkit's default log target opens a modal box on errors, which would hang a silent run.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    if (!attachedRun->start()) return false;
    // The dialog reads and commits the record through the singleton of its own side of the boundary,
    // which is the launcher's one only where the dialog is linked in.
    core::semver::SemVer::instance()->data = attachedRun->record();

    // The toolkit owns the dialog; its close handler destroys it, which ends the event loop.
    auto* dialog = new gui::MainDialog(attachedRun->loadedValues());
    if (attachedRun->needsDialog()) {
        dialog->Show(true);
    } else {
        dialog->accept();
    }
    return true;
}

int Vernick::OnExit() {
    attachedRun->record() = core::semver::SemVer::instance()->data;
    const bool written = attachedRun->finish() == 0;
    const int baseStatus = wxApp::OnExit();
    exitHookStatus = written ? baseStatus : -1;
    return exitHookStatus;
}
