#include "launcher/DialogModule.h"

// Every Windows desktop session has a display, so the dialog is part of Vernick.exe.
int DialogModule::run(DialogSession& session, char* programName) { return vernickDialogRun(&session, programName); }
