#include "zylTools/logConsoleGUI.h"

#include <iostream>
#include <stdexcept>

#include "zylTools/consoleWindow.h"

namespace zylTools {

logConsoleGUI::logConsoleGUI(const std::string& logFileName) {
    if (logFileName.empty()) return;
    logFile.open(logFileName, std::ios::out | std::ios::app);
    if (!logFile.is_open()) throw std::logic_error("Unable to open log file !");
}

logConsoleGUI::~logConsoleGUI() {
    if (!consoleWindow::attached()) return;
    // Output written after the console is gone must not leave the streams failed for good.
    std::cout.clear();
    std::cerr.clear();
    consoleWindow::release();
}

std::string timeStamp(std::time_t when) {
    char text[20];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&when));
    return std::string(text) + " - ";
}

std::string logConsoleGUI::getTimeStamp() { return timeStamp(std::time(nullptr)); }

}  // namespace zylTools
