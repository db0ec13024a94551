#pragma once
// The toolkit's application of Vernick: it starts a run (lock, load, increments), shows its main dialog (or
// accepts it unseen in a silent run) and, once the event loop has ended, finishes the run: save, header, unlock.

#include <wx/app.h>

class DialogSession;

class Vernick : public wxApp {
public:
    // Runs the toolkit for session with only the program's name as its command line:
    // the toolkit's own options do not exist in this program. The exit status: -1 when the exit hook could
    // not write a file or the toolkit could not start.
    static int run(DialogSession& session, char* programName);
    // The run that the next OnInit shows; run() sets it, and so do tests that call the hooks themselves.
    static void attach(DialogSession* session);

    ~Vernick() override;

    // Starts the run, then shows the dialog or, in a silent run whose file loaded, accepts it at once.
    // False when the run could not start.
    bool OnInit() override;
    // Finishes the run; -1 when a write failed, else the base's result.
    int OnExit() override;
};

wxDECLARE_APP(Vernick);
