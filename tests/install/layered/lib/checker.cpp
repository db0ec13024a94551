/*
 * Joins rulesName and FULL_VERSION with a space, so the result starts with "core ".
 */
#include "checker.h"

#include "appVersion.h"
#include "rules.h"

std::string checkerVersion() { return std::string(rulesName) + " " + FULL_VERSION; }
