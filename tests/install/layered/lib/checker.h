// The library's interface: what it was built as.
#pragma once

#include <string>

std::string checkerVersion();
