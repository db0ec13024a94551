#pragma once
// The whole interface between Vernick's launcher and its dialog. The launcher owns the run (command line,
// folder lock, load, increments, save, header); once the run has started and needs the dialog, it hands the
// run to the dialog's entry as a DialogSession. The dialog starts the toolkit, shows the dialog, and finishes
// the run once the event loop has ended. Nothing else passes between them: on Linux the dialog is a module,
// loaded only for a run that shows it, whose one exported symbol is the entry; on Windows it is linked into
// Vernick.exe.

#include "core/VersionData.h"

class DialogSession {
public:
    // The values as loaded, before this run's increments.
    virtual const core::semver::VersionData& loadedValues() const = 0;
    // The record's values: raised when the run started, replaced by what the dialog commits, saved by finish().
    virtual core::semver::VersionData& record() = 0;
    // Told once the dialog is on screen: from then on a display server that stops answering is the user's to
    // see, and no longer taken as no display.
    virtual void shown() = 0;
    // Saves and, on request, writes the header; -1 when a write failed, else 0.
    virtual int finish() = 0;
    // The display went away (how: "went away", "could not be opened"): ends the process, before finish() with
    // -1 after one line on stderr that names the display and with no file written, after it with finish()'s
    // status and nothing more. Safe to call from any thread, and from the X library's error handler.
    [[noreturn]] virtual void displayLost(const char* how) = 0;

protected:
    ~DialogSession() = default;
};

#if defined(__GNUC__) && !defined(_WIN32)
#define VERNICK_DIALOG_ENTRY __attribute__((visibility("default")))
#else
#define VERNICK_DIALOG_ENTRY
#endif

// The dialog's entry: runs the toolkit for session with programName as its whole command line; the exit
// status (-1 when a write failed). When the display cannot be opened or goes away, it ends the process
// through session->displayLost().
extern "C" VERNICK_DIALOG_ENTRY int vernickDialogRun(DialogSession* session, char* programName);
