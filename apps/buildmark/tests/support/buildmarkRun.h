#pragma once
// Runs the real Buildmark program the way a user or a build script does, and names the texts that
// its runs print, so that tests compare whole outputs byte for byte.
// BUILDMARK_LAUNCHER, when set, is a program's path and options to run it under, such as valgrind's.

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "systemReasons.h"

// Inline, so that the other tests' constants built from these at start-up find them made, whatever
// order the linker puts the files in.

// The two lines every run starts with.
inline const std::string banner =
    "Buildmark - 1.0.0.0 build 9\n"
    "2019-07-25 09:48:03 - Copyright (c) 2019 Zyl Software\n";

// The usage text that follows the banner.
inline const std::string usage =
    "\n"
    "Usage : Buildmark.exe [OPTIONS]...\n"
    "\n"
    "Options :\n"
    "  -h, --help        show this help\n"
    "      --init        initialize configuration file\n"
    "  -i                increment build\n"
    "  -f, --confFile    specify configuration file (default : appVersion.conf)\n"
    "  -o, --headerFile  specify header file (default : appVersion.h)\n";

// What every "-i" run prints on standard output: the banner and the mode's title.
inline const std::string incrementOut = banner + "Auto-increment mode\n";

// Every "not found" line for a configuration without the section.
inline const std::string allNotFound =
    "[buildInformation]::companyName not found\n"
    "[buildInformation]::productName not found\n"
    "[buildInformation]::fileDecription not found\n"
    "[buildInformation]::originalFilename not found\n"
    "[buildInformation]::internalName not found\n"
    "[buildInformation]::copyright not found\n"
    "[buildInformation]::majorVersion not found\n"
    "[buildInformation]::minorVersion not found\n"
    "[buildInformation]::majorRevision not found\n"
    "[buildInformation]::minorRevision not found\n"
    "[buildInformation]::buildNumber not found\n"
    "[buildInformation]::buildDate not found\n";

// The lines that failures print on standard error: no configuration, or a number in it that does not
// convert; a configuration that exists but may not be read, for the system's reason; the configuration or
// the header cannot be replaced, for the system's reason; an --init answer to a number prompt without
// digits, or beyond the 32-bit range; an answer that does not end within 16 MiB.
inline const std::string confNotRead = "Unable to open conf file\n";
inline const std::string confNotRegular = "Unable to open conf file: appVersion.conf is not a regular file\n";
inline std::string confUnreadableFor(const std::string& reason) {
    return withReason("Unable to open conf file", reason) + "\n";
}
inline std::string confNotWrittenFor(const std::string& reason) {
    return withReason("Unable to create conf file", reason) + "\n";
}
inline std::string headerNotWrittenFor(const std::string& reason) {
    return withReason("Unable to write header file", reason) + "\n";
}
inline const std::string answerNotANumber = "invalid stoi argument\n";
inline const std::string answerOutOfRange = "stoi argument out of range\n";
inline const std::string answerTooLong = "Answer too long: more than 16 MiB without a line end\n";

// A run of Buildmark with `arguments` in `folder`, `input` on its standard input, after the words of
// BUILDMARK_LAUNCHER.
testsupport::Launch buildmarkLaunch(const std::vector<std::string>& arguments, const std::string& folder,
                                    const std::string& input = "");
// Runs Buildmark so and waits for it.
testsupport::Finished runBuildmark(const std::vector<std::string>& arguments, const std::string& folder,
                                   const std::string& input = "");
