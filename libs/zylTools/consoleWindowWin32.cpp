/*
 * Asks the Win32 console functions afresh on each call, caching nothing.
 */
#include "zylTools/consoleWindow.h"

#include <windows.h>

namespace zylTools::consoleWindow {

bool attached() { return GetConsoleWindow() != nullptr; }
void release() { FreeConsole(); }

}  // namespace zylTools::consoleWindow
