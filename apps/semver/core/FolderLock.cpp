#include "core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/LinkTarget.h"

namespace core::semver {

namespace {

constexpr std::chrono::milliseconds pollInterval(10);

// What a run is told when another run holds the file, and when the system refuses it for reason.
constexpr const char* heldText = "another run holds this folder";
std::string refusedText(const std::string& reason) { return reason; }

bool sameInode(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when descriptor is open on what path names.
bool names(const std::string& path, int descriptor) {
    struct stat named, opened;
    return stat(path.c_str(), &named) == 0 && fstat(descriptor, &opened) == 0 && sameInode(named, opened);
}

}  // namespace

FolderLock::FolderLock(const std::string& fileName, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Another run may replace the file, or someone the folder, between the opening and the lock: the lock
    // then holds what is no longer there, and is taken again.
    while (!lock(fileName, deadline)) release();
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (descriptor >= 0 && descriptor != folder) close(descriptor);
    if (folder >= 0) close(folder);
    descriptor = folder = -1;
}

bool FolderLock::lock(const std::string& fileName, std::chrono::steady_clock::time_point deadline) {
    path = fileName;
    target = linkTarget(fileName);
    const auto slash = target.rfind('/');
    folderPath = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    // Close-on-exec: a process that the run starts must not keep the file locked after it.
    folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
    // Going on unlocked would let parallel runs lose each other's raises.
    if (folder < 0) throw std::runtime_error(refusedText(std::strerror(errno)));
    // Only a user who may write the file can open it so; one who may not cannot change it, and needs no lock.
    descriptor = openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        // A device or a FIFO is written in place, and never read as a record.
        release();
        return true;
    }
    if (descriptor < 0) {
        if (errno != ENOENT) {
            // A link made since the name was resolved is resolved again; a loop of links holds no file.
            if (errno == ELOOP && linkTarget(fileName) != target) return false;
            release();
            return true;
        }
        // No file yet: the folder stands for it until a run creates it, whose new file is then locked.
        descriptor = folder;
    }
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool held = errno == EWOULDBLOCK;
        if (!held || std::chrono::steady_clock::now() >= deadline) {
            const std::string text = held ? heldText : refusedText(std::strerror(errno));
            release();
            throw std::runtime_error(text);
        }
        std::this_thread::sleep_for(pollInterval);
    }
    // Still the file and the folder that the name points to, and still no file where there was none.
    if (!stillNamed()) return false;
    struct stat named;
    if (descriptor == folder) return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(descriptor, &status) == 0 &&
           sameInode(named, status);
}

bool FolderLock::stillNamed() const { return linkTarget(path) == target && names(folderPath, folder); }

void FolderLock::confirm(const AtomicFile& file) const {
    // Checked last before the file is committed: a run whose name no longer leads where it locked would hand
    // out a raise that another run, locking what the name leads to now, hands out too.
    if (folder >= 0 && !(file.inFolder(folder) && stillNamed()))
        throw std::runtime_error(refusedText("its folder was moved or replaced meanwhile"));
}

}  // namespace core::semver
