#pragma once
// Keeping a record file that is about to be replaced because it could not be used, so that nothing of the
// user's is lost: a copy beside it, or, when it may not be read, the file itself moved aside.
// An earlier backup is never replaced: each backup takes the first free name of NAME.bak, NAME.bak.1, ...

#include <string>

namespace core::semver {

// Keeps the regular file that `name` points to under the first free backup name beside it, and returns
// that name. Throws std::runtime_error "unable to keep the old file as " and the name tried when the
// backup cannot be made; the file is then as it was.
std::string keepBackup(const std::string& name);

}  // namespace core::semver
