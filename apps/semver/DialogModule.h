#pragma once
// The dialog and the toolkit, in a module of their own that Vernick loads only for a run that builds the
// dialog, so that a run without one never loads the toolkit's libraries.

class VernickRun;

class DialogModule {
public:
    // Loads the module that lies where the build and the installation put it beside the executable, and runs
    // the toolkit for run, which it starts; the exit status. -1, after a line on stderr, when the module
    // cannot be loaded.
    static int run(VernickRun& run, char* programName);
};

// The module's entry, looked up by this name.
extern "C" int vernickDialogRun(VernickRun* run, char* programName);
