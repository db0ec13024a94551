#pragma once
// The process's attachment to a console window, as far as the platform has one.
// Windows answers through its console functions; elsewhere there is no console window to release.

namespace zylTools::consoleWindow {

// True when the process is attached to a console window right now.
bool attached();
// Detaches the process from its console window; failures are ignored.
void release();

}  // namespace zylTools::consoleWindow
