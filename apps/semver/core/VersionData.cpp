#include "core/VersionData.h"

#include "core/BuildClock.h"

namespace core::semver {

VersionData::VersionData() : buildDate(BuildClock::now()) {}

}  // namespace core::semver
