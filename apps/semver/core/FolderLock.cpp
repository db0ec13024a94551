#include "core/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// True when path names the file whose status is opened.
bool names(const std::string& path, const struct stat& opened) {
    struct stat named;
    return stat(path.c_str(), &named) == 0 && sameInode(named, opened);
}

// A relative name as a path from the folder the shell says the run is in, where that is the run's folder: a
// folder moved away under a running run, and made anew, then is no longer what the name leads to, as it is to
// the user and the runs after. A stale or missing PWD (a program that changed folder without it) leaves it.
std::string fromShell(const std::string& fileName) {
    const char* shell = std::getenv("PWD");
    struct stat named, current;
    if (fileName.empty() || fileName.front() == '/' || shell == nullptr || shell[0] != '/' ||
        std::strlen(shell) + fileName.size() >= PATH_MAX || stat(shell, &named) != 0 || stat(".", &current) != 0 ||
        !sameInode(named, current))
        return fileName;
    return std::string(shell) + "/" + fileName;
}

}  // namespace

FolderLock::FolderLock(const std::string& fileName, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Another run may replace the file, or someone the folder, between the opening and the lock: the lock
    // then holds what is no longer there, and is taken again, by the name first seen.
    const std::string named = fromShell(fileName);
    while (!lock(named, deadline)) release();
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
    if (descriptor >= 0) close(descriptor);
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
    if (folder < 0 || fstat(folder, &folderStatus) != 0) {
        const std::string text = refusedText(std::strerror(errno));
        release();
        throw std::runtime_error(text);
    }
    // Only a user who may write the file can open it so; one who may not cannot change it, and needs no lock.
    descriptor = openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0 && (fstat(descriptor, &fileStatus) != 0 || !S_ISREG(fileStatus.st_mode))) {
        // A device or a FIFO is written in place, and never read as a record.
        release();
        return true;
    }
    if (descriptor < 0) {
        // No file yet: the run that creates it first wins, and a later one fails rather than replace it.
        if (errno == ENOENT) return stillNamed();
        // A link made since the name was resolved is resolved again; a loop of links holds no file.
        if (errno == ELOOP && linkTarget(fileName) != target) return false;
        release();
        return true;
    }
    // A write lock, which only a descriptor open for writing can take. A reader may hold a read lock that
    // keeps it off, but no writer does: the run then goes on without it, and still fails before it commits
    // should the file have been replaced meanwhile.
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    while (fcntl(descriptor, F_OFD_SETLK, &wholeFile) != 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) {
            const std::string text = refusedText(std::strerror(errno));
            release();
            throw std::runtime_error(text);
        }
        struct flock holder = wholeFile;
        if (fcntl(descriptor, F_OFD_GETLK, &holder) == 0 && holder.l_type == F_RDLCK) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            release();
            throw std::runtime_error(heldText);
        }
        std::this_thread::sleep_for(pollInterval);
    }
    // Still the file and the folder that the name points to.
    return stillNamed() && holdsTheFile();
}

bool FolderLock::stillNamed() const { return linkTarget(path) == target && names(folderPath, folderStatus); }

bool FolderLock::holdsTheFile() const {
    struct stat named;
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return descriptor >= 0 && sameInode(named, fileStatus);
}

void FolderLock::confirm(AtomicFile& file) const {
    if (folder < 0) return;
    // Checked last before the file is committed: a run whose name no longer leads where it locked would hand
    // out a raise that another run, locking what the name leads to now, hands out too.
    if (!file.inFolder(folderStatus) || !stillNamed())
        throw std::runtime_error(refusedText("its folder was moved or replaced meanwhile"));
    if (!holdsTheFile())
        throw std::runtime_error(
            refusedText(descriptor < 0 ? "another run created it meanwhile" : "another run replaced it meanwhile"));
    if (descriptor < 0) file.createOnly();
}

}  // namespace core::semver
