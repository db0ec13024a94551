#pragma once
// The toolkit's application of Vernick: it shows the main dialog of a started run (locked, loaded, raised)
// and, once the event loop has ended, finishes the run: save, header, unlock.

#include <wx/app.h>

class DialogSession;

class Vernick : public wxApp {
public:
    // Runs the toolkit for session with only the program's name as its command line:
    // the toolkit's own options do not exist in this program. The exit status: -1 when the exit hook could
    // not write a file. A display that cannot be opened or goes away ends the process (DialogSession).
    static int run(DialogSession& session, char* programName);
    // The run that the next OnInit shows; run() sets it, and so do tests that call the hooks themselves.
    static void attach(DialogSession* session);

    ~Vernick() override;

    // Shows the dialog; tells the run once the display has it.
    bool OnInit() override;
    // Finishes the run; -1 when a write failed, else the base's result.
    int OnExit() override;
};

wxDECLARE_APP(Vernick);
