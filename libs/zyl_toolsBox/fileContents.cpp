#include "zyl_toolsBox/fileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zyl_toolsBox/linkTarget.h"

namespace zyl_toolsBox {

namespace {

// The state of what `name` holds once links are followed; reason says why when it is unreadable.
fileContents::state stateOf(const std::string& name, std::string& reason) {
    // A stream the run was given is no file: it can be neither locked nor replaced whole.
    if (streamOf(linkTarget(name)) >= 0) return fileContents::state::notRegular;
    struct stat status;
    if (stat(name.c_str(), &status) == 0)
        return S_ISREG(status.st_mode) ? fileContents::state::read : fileContents::state::notRegular;
    if (errno == ENOENT || errno == ENOTDIR) return fileContents::state::missing;
    if (errno == ELOOP) return fileContents::state::notRegular;
    reason = std::strerror(errno);
    return fileContents::state::unreadable;
}

}  // namespace

fileContents readFileContents(const std::string& name) {
    fileContents result;
    result.found = stateOf(name, result.reason);
    if (result.found != fileContents::state::read) return result;
    // Without O_NONBLOCK the open itself would wait on a FIFO that took the file's place since the look above.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) {
            result.found = fileContents::state::missing;
        } else {
            result.found = fileContents::state::unreadable;
            result.reason = std::strerror(errno);
        }
        return result;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        result.found = fileContents::state::notRegular;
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
            result.found = fileContents::state::unreadable;
            result.reason = std::strerror(errno);
            result.bytes = std::string();
            break;
        }
    }
    close(descriptor);
    return result;
}

}  // namespace zyl_toolsBox
