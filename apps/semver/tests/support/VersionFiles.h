#pragma once
// The exact bytes that Vernick must leave in version.xml and version.h for given values, written out
// independently of the program so that the tests can compare whole files.

#include <ctime>
#include <string>

#include "core/VersionData.h"

namespace testsupport {

// The 14 lines of version.xml.
std::string versionXml(const core::semver::VersionData& values);
// The 26 lines of version.h, with the build date in UTC (the runs under test have TZ=UTC), or "invalid date"
// beyond the calendar.
std::string versionHeader(const core::semver::VersionData& values);
// Expects saved to be version.xml for values with a build date from before to after (the time of the run
// under test); returns values with that date.
core::semver::VersionData expectSavedWithRunDate(const std::string& saved, core::semver::VersionData values,
                                                 std::time_t before, std::time_t after);

}  // namespace testsupport
