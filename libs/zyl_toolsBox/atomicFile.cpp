/*
 * Replaces a file in one step: the constructor creates a temporary file beside the target, commit
 * fills it and renames it over the target, and the destructor removes it if commit did not finish.
 */
#include "zyl_toolsBox/atomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "zyl_toolsBox/linkTarget.h"

namespace zyl_toolsBox {

namespace {

// The permission bits the target has, or those a newly created file would get.
mode_t targetMode(const std::string& target) {
    struct stat status;
    if (stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
    // umask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

atomicFile::atomicFile(const std::string& name, std::string failure)
    : target(linkTarget(name)), failureMessage(std::move(failure)) {
    // A file the user may not write stays as it is, as when opening it for writing fails.
    if (access(target.c_str(), W_OK) != 0 && errno != ENOENT) fail();
    const auto slash = target.rfind('/');
    const auto folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    // Stays in the target's folder because rename cannot cross file systems. Without a slash, npos
    // + 1 wraps to 0: "a.conf" gives ".a.conf.XXXXXX".
    std::string pattern = folder + "." + target.substr(slash + 1) + ".XXXXXX";
    descriptor = mkstemp(pattern.data());
    if (descriptor < 0) fail();
    temporary = pattern;
}

atomicFile::~atomicFile() {
    if (descriptor >= 0) close(descriptor);
    if (!temporary.empty()) unlink(temporary.c_str());
}

void atomicFile::commit(const std::string& contents) {
    if (fchmod(descriptor, targetMode(target)) != 0) fail();
    for (size_t written = 0; written < contents.size();) {
        const ssize_t chunk = write(descriptor, contents.data() + written, contents.size() - written);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk <= 0) fail();
        written += static_cast<size_t>(chunk);
    }
    // Contents reach the disk before the rename gives them the target's name.
    if (fsync(descriptor) != 0) fail();
    const int closing = descriptor;
    // Reset first, so that the destructor does not close the number again when close fails.
    descriptor = -1;
    if (close(closing) != 0) fail();
    if (rename(temporary.c_str(), target.c_str()) != 0) fail();
    temporary.clear();
}

void atomicFile::fail() {
    throw std::runtime_error(failureMessage);
}

}  // namespace zyl_toolsBox
