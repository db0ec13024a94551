#pragma once
// The whole interface between Vernick's launcher and its dialog. The launcher owns the run (command line,
// folder lock, load, increments, save, header) and hands it to the dialog's entry as a DialogSession; the
// dialog starts the toolkit, starts the run, shows or accepts the dialog, and finishes the run once the
// event loop has ended. Nothing else passes between them: on Linux the dialog is a module, loaded only
// under a display, whose one exported symbol is the entry; on Windows it is linked into Vernick.exe.

#include "core/VersionData.h"

class DialogSession {
public:
    // Takes the folder, loads version.xml and raises the counters; false, after a line on stderr, when the
    // run cannot go on.
    virtual bool start() = 0;
    // False only for a silent run whose version.xml loaded: the dialog accepts its values unseen.
    virtual bool needsDialog() const = 0;
    // The values as loaded, before this run's increments.
    virtual const core::semver::VersionData& loadedValues() const = 0;
    // The record's values: raised by start(), replaced by what the dialog commits, saved by finish().
    virtual core::semver::VersionData& record() = 0;
    // Saves and, on request, writes the header; -1 when a write failed, else 0.
    virtual int finish() = 0;

protected:
    ~DialogSession() = default;
};

#if defined(__GNUC__) && !defined(_WIN32)
#define VERNICK_DIALOG_ENTRY __attribute__((visibility("default")))
#else
#define VERNICK_DIALOG_ENTRY
#endif

// The dialog's entry: runs the toolkit for session with programName as its whole command line; the exit
// status (-1 when the toolkit could not start, the run could not start, or a write failed).
extern "C" VERNICK_DIALOG_ENTRY int vernickDialogRun(DialogSession* session, char* programName);
