// The console side on Windows: the destructor releases a console window the process is attached to,
// and leaves a process without one as it is. Each test runs in a process of its own, and what the
// process writes after its console is released may be lost: the verdict is its exit status.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>

#include "zylTools/logConsoleGUI.h"

namespace {

// Attaches the process to a console window of its own, keeping the standard handles it had.
bool attachConsoleWindow() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    const bool attached = AllocConsole() && GetConsoleWindow() != nullptr;
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    return attached;
}

}  // namespace

TEST(logConsoleGUIWin32, ReleasesTheConsoleWindowItIsAttachedTo) {
    ASSERT_TRUE(attachConsoleWindow()) << "no console window: a desktop (a display under Wine) is needed";
    std::cout.setstate(std::ios::badbit);
    std::cerr.setstate(std::ios::failbit);
    { zylTools::logConsoleGUI console(""); }
    EXPECT_EQ(GetConsoleWindow(), nullptr);
    EXPECT_TRUE(std::cout.good());
    EXPECT_TRUE(std::cerr.good());
}

TEST(logConsoleGUIWin32, LeavesAProcessWithoutConsoleAsItIs) {
    FreeConsole();
    ASSERT_EQ(GetConsoleWindow(), nullptr);
    std::cout.setstate(std::ios::failbit);
    { zylTools::logConsoleGUI console(""); }
    EXPECT_EQ(GetConsoleWindow(), nullptr);
    // Nothing was cleared: the stream's state is the one it had.
    EXPECT_TRUE(std::cout.fail());
    std::cout.clear();
}
