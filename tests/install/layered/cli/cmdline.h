/*
 * Leaves version.h out of the interface, so includers do not depend on it.
 */
#pragma once

#include <string>

std::string programVersion();
