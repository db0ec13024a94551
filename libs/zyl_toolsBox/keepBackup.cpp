#include "zyl_toolsBox/keepBackup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "zyl_toolsBox/fileContents.h"
#include "zyl_toolsBox/linkTarget.h"

namespace zyl_toolsBox {

namespace {

std::string backupName(const std::string& target, unsigned number) {
    return target + ".bak" + (number == 0 ? std::string() : "." + std::to_string(number));
}

// Creates `name`, which must not exist yet, with `bytes` on disk. False with errno set when that failed;
// nothing is left then. EEXIST says the name is taken.
bool createWith(const std::string& name, const std::string& bytes, mode_t mode) {
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) return false;
    int error = 0;
    for (std::size_t written = 0; error == 0 && written < bytes.size();) {
        const ssize_t length = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (length > 0)
            written += static_cast<std::size_t>(length);
        else if (length == 0 || errno != EINTR)
            error = length == 0 ? EIO : errno;
    }
    if (error == 0 && fsync(descriptor) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    unlink(name.c_str());
    errno = error;
    return false;
}

// Moves `from` to `to` unless `to` exists. False with errno set otherwise; EEXIST says the name is taken.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without that flag: a second name for the file, which fails where one exists, then the
    // first name removed.
    return link(from.c_str(), to.c_str()) == 0 && unlink(from.c_str()) == 0;
}

}  // namespace

std::string keepBackup(const std::string& name) {
    const std::string target = linkTarget(name);
    const fileContents old = readFileContents(target);
    struct stat status;
    const mode_t mode = stat(target.c_str(), &status) == 0 ? status.st_mode & 0777 : 0600;
    for (unsigned number = 0;; ++number) {
        const std::string backup = backupName(target, number);
        // A file that may not be read is moved aside, which needs no read.
        const bool kept = old.found == fileContents::state::read ? createWith(backup, old.bytes, mode)
                                                                 : moveWithoutReplacing(target, backup);
        if (kept) return backup;
        if (errno != EEXIST) throw std::runtime_error("Unable to keep the old file as " + backup);
    }
}

}  // namespace zyl_toolsBox
