#pragma once
// A run with a library of the tests preloaded into it, which changes or watches some of its system calls.

#include <string>

#include "ChildProcess.h"

// launch with library preloaded.
testsupport::Launch preloaded(testsupport::Launch launch, const std::string& library);
