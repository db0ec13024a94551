#pragma once
// The texts that Vernick shows and prints, named once for all of its tests, which compare them whole;
// the file failures' lines come from the version core's tests.

#include <regex>
#include <string>

#include "FailureLines.h"

// Inline, so that the tests' constants built from these at start-up find them made, whatever order the
// linker puts the files in.

// The dialog's title, which the window system shows and tests look the window up by.
inline const std::string dialogTitle = "Vernick - v.1.0.1 b78";
// The title as an extended regular expression that matches it alone, as xdotool's search takes it.
inline const std::string dialogTitlePattern = "^" + std::regex_replace(dialogTitle, std::regex("[.]"), "\\.") + "$";

// The program's only line on standard output.
inline const std::string logoLine = "Zyl semVer (v 1.0.1 b78)\n";

// What a help request or a rejected command line prints on standard error, before the complaint if any.
inline const std::string usage =
    "Usage: Vernick [-h] [-M] [-m] [-p] [-r] [-s]\n"
    "  -h, --help   \tdisplays help on the command line parameters\n"
    "  -M, --major  \tincreases major version\n"
    "  -m, --minor  \tincreases minor version\n"
    "  -p, --patch  \tincreases patch version\n"
    "  -r, --release\tcreates new header file\n"
    "  -s, --silent \tdoesn't display GUI\n";

// The beginning of the line of a run that could not lock its folder, before the reason.
inline const std::string lockFailure = "unable to lock version file: ";

// The line of a run that needs the dialog where there is no display.
inline const std::string noDialog =
    "unable to show the dialog without a display: set DISPLAY or WAYLAND_DISPLAY, or run with --silent on a "
    "version.xml that loads\n";
// The line of a silent run without a display in a folder that has no version.xml.
inline const std::string noVersionFile =
    "unable to show the dialog without a display: there is no version.xml here to load; run Vernick once under a "
    "display to create it\n";
