#pragma once
// Where Vernick's text output goes. On Linux, standard output and error are whatever the caller gave. A
// Windows GUI program gets no console of its own: when the caller redirected neither stream, Vernick
// writes to the console of the process that started it, if that has one (a command prompt), and only a
// run with nowhere to write shows its usage in a message box.

#include <string>

class ConsoleOutput {
public:
    // Windows: when neither standard stream leads anywhere, attaches to the starting process's console and
    // points both at it; the log console releases it at exit. Elsewhere: nothing.
    static void connect();
    // The usage text (and a rejected command line's complaint): on standard error, else on standard output,
    // else (Windows only, a run with neither) in a message box.
    static void showUsage(const std::string& text);
};
