#include "zylTools/consoleWindow.h"

namespace zylTools::consoleWindow {

// A terminal is not a console window that the process could be detached from.
bool attached() { return false; }
void release() {}

}  // namespace zylTools::consoleWindow
