#pragma once
// Where the launcher finds the dialog: on Linux a module of its own that Vernick loads only for a run that
// builds the dialog, so that a run without one never loads the toolkit's libraries; on Windows the dialog
// is linked in.

#include "DialogSession.h"

class DialogModule {
public:
    // Runs the dialog's entry for session: its exit status. -1, after a line on stderr, when the module
    // cannot be loaded.
    static int run(DialogSession& session, char* programName);
};
