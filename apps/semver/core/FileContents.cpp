#include "core/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/LinkTarget.h"

namespace core::semver {

namespace {

// The state of what `name` holds once links are followed; reason says why when it is unreadable.
FileContents::state stateOf(const std::string& name, std::string& reason) {
    // A stream the run was given is no file: it can be neither locked nor replaced whole.
    if (streamOf(linkTarget(name)) >= 0) return FileContents::state::notRegular;
    struct stat status;
    if (stat(name.c_str(), &status) == 0)
        return S_ISREG(status.st_mode) ? FileContents::state::read : FileContents::state::notRegular;
    if (errno == ENOENT || errno == ENOTDIR) return FileContents::state::missing;
    if (errno == ELOOP) return FileContents::state::notRegular;
    reason = std::strerror(errno);
    return FileContents::state::unreadable;
}

}  // namespace

FileContents readFileContents(const std::string& name) {
    FileContents result;
    result.found = stateOf(name, result.reason);
    if (result.found != FileContents::state::read) return result;
    // Without O_NONBLOCK the open itself would wait on a FIFO that took the file's place since the look above.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) {
            result.found = FileContents::state::missing;
        } else {
            result.found = FileContents::state::unreadable;
            result.reason = std::strerror(errno);
        }
        return result;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        result.found = FileContents::state::notRegular;
        return result;
    }
    if (status.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t length = read(descriptor, chunk, sizeof chunk);
        if (length > 0) {
            result.bytes.append(chunk, static_cast<std::size_t>(length));
        } else if (length == 0) {
            break;
        } else if (errno != EINTR) {
            result.found = FileContents::state::unreadable;
            result.reason = std::strerror(errno);
            result.bytes = std::string();
            break;
        }
    }
    close(descriptor);
    return result;
}

}  // namespace core::semver
