#pragma once
// A GUI program's log place: an optional log file opened for appending and a time-stamp prefix for its lines.
// Its destructor also releases a console window that the process is attached to at that moment.

#include <ctime>
#include <fstream>
#include <string>

namespace zylTools {

// The time-stamp prefix for `when` in local time: "YYYY-MM-DD hh:mm:ss - ".
std::string timeStamp(std::time_t when);

class logConsoleGUI {
public:
    // Opens logFileName for appending unless it is empty; std::logic_error when it cannot be opened.
    explicit logConsoleGUI(const std::string& logFileName);
    logConsoleGUI(const logConsoleGUI&) = delete;
    logConsoleGUI& operator=(const logConsoleGUI&) = delete;
    // Clears the standard streams' error state and releases the console window, if there is one.
    virtual ~logConsoleGUI();

    // timeStamp() of the current time.
    virtual std::string getTimeStamp();

private:
    std::ofstream logFile;
};

}  // namespace zylTools
