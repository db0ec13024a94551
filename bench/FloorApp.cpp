// The floor of any wxGTK program: the toolkit starts, its event loop runs once and ends.
// No window is created; what this costs, every wxWidgets program pays before doing its own work.
#include <wx/app.h>

class FloorApp : public wxApp {
public:
    // Queues the end of the event loop, so the loop runs and quits at its first turn.
    bool OnInit() override {
        CallAfter([this] { ExitMainLoop(); });
        return true;
    }
};

wxIMPLEMENT_APP(FloorApp);
