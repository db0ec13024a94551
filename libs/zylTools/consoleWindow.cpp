#include "consoleWindow.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zylTools::consoleWindow {

#ifdef _WIN32

bool attached() { return GetConsoleWindow() != nullptr; }
void release() { FreeConsole(); }

#else

// A terminal is not a console window that the process could be detached from.
bool attached() { return false; }
void release() {}

#endif

}  // namespace zylTools::consoleWindow
