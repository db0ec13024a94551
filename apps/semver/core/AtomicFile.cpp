#include "core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/LinkTarget.h"

namespace core::semver {

namespace {

// A temporary is named ".<stem>.<pid>.XXXXXX"; the pid tells a reader which run made it.
constexpr std::size_t nameMax = NAME_MAX;
constexpr std::size_t pidDigits = 10;
constexpr std::size_t randomChars = 6;
// Room for the stem, so that every temporary's name fits where the target's name fits.
constexpr std::size_t stemRoom = nameMax - 1 - 1 - pidDigits - 1 - randomChars;
constexpr std::size_t hashChars = 16;
// Enough tries that clashing names, and cleanups of other runs that take temporaries as they are made, cannot
// fail a write.
constexpr int creationAttempts = 100;
// Why a file that may be written still cannot be replaced.
constexpr const char* folderNotWritable = "the folder must be writable for the file to be replaced safely";

// The signals that end a run from outside; the temporaries go first.
constexpr int endingSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr int signalCount = sizeof endingSignals / sizeof endingSignals[0];
constexpr int maxTemporaries = 4;

// The temporaries alive in this process, in plain arrays that the signal handler can read.
char liveTemporaries[maxTemporaries][PATH_MAX];
int liveCount = 0;
struct sigaction previousActions[signalCount];
bool replaced[signalCount];

void removeTemporariesAndEnd(int signal) {
    for (const char* name : liveTemporaries)
        if (name[0] != '\0') unlink(name);
    for (int i = 0; i < signalCount; ++i)
        if (replaced[i]) sigaction(endingSignals[i], &previousActions[i], nullptr);
    // Delivered once the handler returns, with the action the run had before: the usual end for it.
    raise(signal);
}

// Holds off the ending signals while the list of temporaries changes.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : endingSignals) sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

private:
    sigset_t previous;
};

// Puts name on the list, catching the ending signals while it is not empty; a signal that the run
// ignores (nohup) stays ignored.
void track(const std::string& name) {
    for (auto& slot : liveTemporaries) {
        if (slot[0] != '\0' || name.size() >= sizeof slot) continue;
        std::memcpy(slot, name.c_str(), name.size() + 1);
        if (liveCount++ > 0) return;
        for (int i = 0; i < signalCount; ++i) {
            sigaction(endingSignals[i], nullptr, &previousActions[i]);
            replaced[i] = previousActions[i].sa_handler != SIG_IGN;
            if (!replaced[i]) continue;
            struct sigaction action {};
            action.sa_handler = removeTemporariesAndEnd;
            action.sa_flags = SA_RESTART;
            sigfillset(&action.sa_mask);
            sigaction(endingSignals[i], &action, nullptr);
        }
        return;
    }
}

void untrack(const std::string& name) {
    for (auto& slot : liveTemporaries) {
        if (slot[0] == '\0' || name != slot) continue;
        slot[0] = '\0';
        if (--liveCount > 0) return;
        for (int i = 0; i < signalCount; ++i)
            if (replaced[i]) sigaction(endingSignals[i], &previousActions[i], nullptr);
        return;
    }
}

// The folder part of path, ending in '/', or empty for the working directory.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The part of the temporaries' names that stands for the target: its name, or when that is too long its
// start and a hash of the whole name.
std::string stemOf(const std::string& name) {
    if (name.size() <= stemRoom) return name;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[hashChars + 1];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, stemRoom - hashChars - 1) + "~" + hex;
}

// True when entry is named as a temporary of this stem: prefix, a pid, a dot and six random letters or digits.
bool isTemporaryOf(const std::string& entry, const std::string& prefix) {
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    const auto dot = entry.find('.', prefix.size());
    const std::size_t digits = dot - prefix.size();
    if (dot == std::string::npos || digits == 0 || digits > pidDigits || entry.size() - dot - 1 != randomChars)
        return false;
    for (std::size_t i = prefix.size(); i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(entry[i]))) return false;
    for (std::size_t i = dot + 1; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Removes the temporaries for this stem that runs which are gone left in folder. Only the lock that every
// writer holds on its temporary from its creation to its end tells: the pid in the name does not, for in
// another pid namespace (a container sharing the folder) it is another process's, or this one's.
void removeDeadTemporaries(const std::string& folder, const std::string& stem) {
    DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
    if (!entries) return;
    const std::string prefix = "." + stem + ".";
    while (const dirent* entry = readdir(entries)) {
        if (!isTemporaryOf(entry->d_name, prefix)) continue;
        const std::string path = folder + entry->d_name;
        const int candidate = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (candidate < 0) continue;
        struct stat status;
        if (fstat(candidate, &status) == 0 && S_ISREG(status.st_mode) && flock(candidate, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(candidate);
    }
    closedir(entries);
}

// Creates a temporary named as pattern with its last six characters made random, and takes its lock before it
// counts as made: a cleanup that took the lock first, finding it unlocked, removes it, and then another is made.
// The signal handlers know each name before the file exists, so that a signal taken by any thread, as the
// toolkit's own threads take them, removes it. -1 (errno set) when none can be made.
int createTemporary(std::string& name, const std::string& pattern) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        name = pattern;
        unsigned char random[randomChars];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        for (std::size_t i = 0; i < randomChars; ++i)
            name[name.size() - randomChars + i] = alphabet[random[i] % (sizeof alphabet - 1)];
        track(name);
        const int descriptor = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            const int error = errno;
            untrack(name);
            if (error == EEXIST) continue;
            errno = error;
            return -1;
        }
        // A cleanup holds the lock only for as long as it takes to remove the file.
        while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened {
        }, named{};
        if (fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return descriptor;
        close(descriptor);
        untrack(name);
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary the target's owner (when root replaces someone's file, or they could no longer write
// it) and permission bits, or those a newly created file would get.
bool takeOver(int descriptor, const std::string& target) {
    struct stat status;
    if (stat(target.c_str(), &status) == 0) {
        if (geteuid() == 0 && fchown(descriptor, status.st_uid, status.st_gid) != 0) return false;
        return fchmod(descriptor, status.st_mode & 07777) == 0;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return fchmod(descriptor, 0666 & ~mask) == 0;
}

// Writes all of contents, resuming after interruptions and short writes.
bool writeAll(int descriptor, const std::string& contents) {
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t chunk = ::write(descriptor, contents.data() + written, contents.size() - written);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk <= 0) return false;
        written += static_cast<std::size_t>(chunk);
    }
    return true;
}

// Makes a rename in folder survive a power loss. A folder that cannot be opened (no descriptor is left, or
// it may be written but not read) is synced with the whole file system, through the file renamed into it.
bool syncFolder(const std::string& folder, int file) {
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return syncfs(file) == 0;
    // Some file systems cannot sync a folder; the rename then stands as it is.
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL;
    close(descriptor);
    return synced;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& name, std::string failure)
    : target(linkTarget(name)), failureMessage(std::move(failure)) {
    // A stream the run was given takes the bytes where it stands, appending if it was opened so.
    if (const int stream = streamOf(target); stream >= 0) {
        descriptor = fcntl(stream, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) fail();
        return;
    }
    struct stat status;
    if (stat(name.c_str(), &status) != 0) {
        // A missing file is created; a link loop or a path that cannot be searched is a failure.
        if (errno != ENOENT) fail();
    } else if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        // A device, a FIFO or a terminal takes the bytes in place, as a shell's redirection writes them.
        descriptor = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) fail();
        return;
    }
    // A file the user may not write stays as it is, as when opening it for writing fails.
    if (access(target.c_str(), W_OK) != 0 && errno != ENOENT) fail();
    const std::string folder = folderOf(target);
    const std::string stem = stemOf(target.substr(folder.size()));
    removeDeadTemporaries(folder, stem);
    const std::string pattern = folder + "." + stem + "." + std::to_string(getpid()) + ".XXXXXX";
    const EndingSignalsHeld held;
    std::string made;
    descriptor = createTemporary(made, pattern);
    if (descriptor < 0) {
        // The file itself could be written in place, but not replaced whole without a temporary beside it.
        if (errno == EACCES && access(target.c_str(), F_OK) == 0) fail(folderNotWritable);
        fail();
    }
    temporary = made;
}

AtomicFile::~AtomicFile() {
    // Removed while it is still locked, so that no cleanup can take it for a dead run's meanwhile.
    if (!temporary.empty()) {
        const EndingSignalsHeld held;
        unlink(temporary.c_str());
        untrack(temporary);
    }
    if (descriptor >= 0) close(descriptor);
}

void AtomicFile::write(const std::string& contents) {
    if (temporary.empty()) {
        pending = contents;
        return;
    }
    if (!takeOver(descriptor, target) || !writeAll(descriptor, contents)) fail();
#ifdef __linux__
    // Starts the writing back now; the sync in commit() then waits for all files that started.
    sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void AtomicFile::commit() {
    if (temporary.empty()) {
        // What the program printed before comes first, should the file be its own output.
        std::cout.flush();
        if (!writeAll(descriptor, pending)) fail();
        return;
    }
    if (fsync(descriptor) != 0 || rename(temporary.c_str(), target.c_str()) != 0) fail();
    {
        const EndingSignalsHeld held;
        untrack(temporary);
        temporary.clear();
    }
    if (!syncFolder(folderOf(target), descriptor)) fail();
}

void AtomicFile::ignoreWriteSignals() {
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace core::semver
