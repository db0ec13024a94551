#include "core/VersionData.h"

#include <ctime>

namespace core::semver {

VersionData::VersionData() : buildDate(static_cast<std::int64_t>(std::time(nullptr))) {}

}  // namespace core::semver
