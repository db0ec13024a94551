/*
 * Passes the usage straight to standard error; connecting needs no work.
 */
#include "launcher/ConsoleOutput.h"

#include "core/StandardStreams.h"

void ConsoleOutput::connect() {}

void ConsoleOutput::showUsage(const std::string& text) { core::semver::printError(text); }
