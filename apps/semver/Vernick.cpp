#include "Vernick.h"

#include <wx/image.h>
#include <wx/log.h>

#include "DialogModule.h"
#include "VernickRun.h"
#include "gui/MainDialog.h"

wxIMPLEMENT_APP_NO_MAIN(Vernick);

namespace {

VernickRun* attachedRun = nullptr;

// OnExit's result, which the toolkit's entry drops.
int exitHookStatus = 0;

}  // namespace

int Vernick::run(VernickRun& run, char* programName) {
    attach(&run);
    wxDISABLE_DEBUG_SUPPORT();
    int argc = 1;
    char* argv[] = {programName, nullptr};
    const int status = wxEntry(argc, argv);
    return exitHookStatus != 0 ? exitHookStatus : status;
}

int vernickDialogRun(VernickRun* run, char* programName) { return Vernick::run(*run, programName); }

void Vernick::attach(VernickRun* run) { attachedRun = run; }

Vernick::~Vernick() = default;

bool Vernick::OnInit() {
    // The toolkit's default log target opens a modal box on errors, which would hang a silent run.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    if (!attachedRun->start()) return false;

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
    const bool written = attachedRun->finish() == 0;
    const int baseStatus = wxApp::OnExit();
    exitHookStatus = written ? baseStatus : -1;
    return exitHookStatus;
}
