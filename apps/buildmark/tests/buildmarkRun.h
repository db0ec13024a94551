#pragma once
// Runs the real Buildmark program the way a user or a build script does, and names the texts that
// its runs print, so that tests compare whole outputs byte for byte.
// BUILDMARK_LAUNCHER, when set, is a program's path and options to run it under, such as valgrind's.

#include <string>
#include <vector>

#include "childProcess.h"

// The two lines every run starts with.
extern const std::string banner;
// The usage text that follows the banner.
extern const std::string usage;
// What every "-i" run prints on standard output: the banner and the mode's title.
extern const std::string incrementOut;

// The lines that failures print on standard error.
extern const std::string confNotRead;       // no configuration, or a number in it that does not convert
extern const std::string confNotWritten;    // the configuration cannot be replaced
extern const std::string headerNotWritten;  // the header cannot be replaced
extern const std::string answerNotANumber;  // an --init answer to a number prompt without digits
extern const std::string answerOutOfRange;  // an --init answer beyond the 32-bit range

// Runs Buildmark with `arguments` and waits for it.
childResult runBuildmark(const std::vector<std::string>& arguments, const childSetup& setup);
// The command that starts Buildmark with `arguments`, after the words of BUILDMARK_LAUNCHER.
std::vector<std::string> buildmarkCommand(const std::vector<std::string>& arguments);
