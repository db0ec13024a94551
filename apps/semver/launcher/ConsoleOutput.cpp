#include "launcher/ConsoleOutput.h"

#include <iostream>

void ConsoleOutput::connect() {}

void ConsoleOutput::showUsage(const std::string& text) { std::cerr << text << std::flush; }
