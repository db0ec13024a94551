#include "core/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace core::semver {

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int maxLinks = 40;

// The folder part of path, ending in '/', or empty for the working directory.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from path to the file a write would reach; false on a loop or an unreadable link.
bool followLinks(std::string& path) {
    for (int hop = 0; hop < maxLinks; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return false;
        const std::string link(target, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + link;
    }
    return false;
}

// Writes all of content to fd, resuming after interruptions and short writes.
bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The mode a newly created file gets: read and write for all, less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(std::string fileName) : fileName(std::move(fileName)) {}

AtomicFile::~AtomicFile() = default;

bool AtomicFile::replace(std::string_view content) const {
    std::string target = fileName;
    if (!followLinks(target)) return false;

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    // rename() would replace a file the user may not write, where opening it in place would fail.
    if (exists && access(target.c_str(), W_OK) != 0) return false;

    const std::string folder = folderOf(target);
    std::string temporary = folder + "." + target.substr(folder.size()) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;

    bool ok = true;
    // Root replacing someone's file gives it back to them, or they could no longer write it.
    if (exists && geteuid() == 0) ok = fchown(fd, existing.st_uid, existing.st_gid) == 0;
    ok = ok && fchmod(fd, exists ? existing.st_mode & 07777 : newFileMode()) == 0;
    ok = ok && writeAll(fd, content) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace core::semver
