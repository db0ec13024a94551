#include "core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>

#include "core/LinkTarget.h"

namespace core::semver {

namespace {

// A temporary is named ".<stem>.<pid>.XXXXXX", at most NAME_MAX bytes whatever the target's name; the pid
// tells a reader which run made it.
constexpr std::size_t pidDigits = 10;
constexpr std::size_t randomChars = 6;
constexpr std::size_t stemRoom = NAME_MAX - 3 - pidDigits - randomChars;
constexpr std::size_t hashDigits = 16;
// Enough tries that clashing names, and cleanups of other runs that take temporaries as they are made, cannot
// fail a write.
constexpr int creationAttempts = 100;
// Why a file that may be written still cannot be replaced.
constexpr const char* folderNotWritable = "the folder must be writable for the file to be replaced safely";

// The signals that end a run from outside; the temporary goes first.
constexpr int endingSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr std::size_t signalCount = sizeof endingSignals / sizeof endingSignals[0];

// The one temporary alive, in plain memory that the signal handler can read, and the actions it replaced.
char liveTemporary[PATH_MAX];
struct sigaction replacedActions[signalCount];
bool caught[signalCount];

void removeTemporaryAndEnd(int signal) {
    if (liveTemporary[0] != '\0') unlink(liveTemporary);
    for (std::size_t i = 0; i < signalCount; ++i)
        if (caught[i]) sigaction(endingSignals[i], &replacedActions[i], nullptr);
    // Delivered once the handler returns, with the action the run had before: the usual end for it.
    raise(signal);
}

// Blocks the ending signals for as long as it lives, so that the temporary and its record change together.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : endingSignals) sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous;
};

// Records path as the live temporary and catches the ending signals that the run does not ignore.
void watch(const std::string& path) {
    if (path.size() >= sizeof liveTemporary) return;
    std::memcpy(liveTemporary, path.c_str(), path.size() + 1);
    for (std::size_t i = 0; i < signalCount; ++i) {
        sigaction(endingSignals[i], nullptr, &replacedActions[i]);
        caught[i] = replacedActions[i].sa_handler != SIG_IGN;
        if (!caught[i]) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaryAndEnd;
        action.sa_flags = SA_RESTART;
        sigfillset(&action.sa_mask);
        sigaction(endingSignals[i], &action, nullptr);
    }
}

void unwatch() {
    if (liveTemporary[0] == '\0') return;
    liveTemporary[0] = '\0';
    for (std::size_t i = 0; i < signalCount; ++i)
        if (caught[i]) sigaction(endingSignals[i], &replacedActions[i], nullptr);
}

// The folder part of path, ending in '/', or empty for the working directory.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The target's name as its temporaries carry it: whole, or when too long its start and a hash of it all.
std::string stemOf(const std::string& name) {
    if (name.size() <= stemRoom) return name;
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    for (const unsigned char byte : name) hash = (hash ^ byte) * 0x100000001b3ull;
    char digits[hashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, stemRoom - hashDigits - 1) + "~" + digits;
}

// True when entry is named as a temporary of this stem: prefix, a pid, a dot and six random letters or digits.
bool isTemporaryOf(std::string_view entry, std::string_view prefix) {
    if (entry.size() <= prefix.size() + 1 + randomChars || entry.substr(0, prefix.size()) != prefix) return false;
    const std::string_view pid = entry.substr(prefix.size(), entry.size() - prefix.size() - 1 - randomChars);
    if (pid.empty() || pid.size() > pidDigits || entry[entry.size() - 1 - randomChars] != '.') return false;
    for (const char digit : pid)
        if (!std::isdigit(static_cast<unsigned char>(digit))) return false;
    for (const char c : entry.substr(entry.size() - randomChars))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes from folder the temporaries of this stem that runs now gone left. Only the lock that each writer
// holds on its temporary from its creation to its end tells: the pid in the name does not, for in another pid
// namespace (a container sharing the folder) it is another process's, or this one's. Nothing else is touched.
void removeDeadTemporaries(const std::string& folder, const std::string& stem) {
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.empty() ? "." : folder.c_str()), &closedir);
    if (!entries) return;
    const std::string prefix = "." + stem + ".";
    while (const dirent* entry = readdir(entries.get())) {
        if (!isTemporaryOf(entry->d_name, prefix)) continue;
        const std::string path = folder + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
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
        watch(name);
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            unwatch();
            if (error == EEXIST) continue;
            errno = error;
            return -1;
        }
        // A cleanup holds the lock only for as long as it takes to remove the file.
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened {}, named {};
        if (fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return fd;
        close(fd);
        unwatch();
    }
    errno = EEXIST;
    return -1;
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

// Writes content into the device, FIFO or terminal that name reaches, as a shell's redirection does. The
// name itself is opened, so that /dev/stdout reaches whatever the output is.
bool writeInPlace(const std::string& name, std::string_view content) {
    const int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, content);
    return close(fd) == 0 && written;
}

// Makes the rename into folder survive a power loss. A folder that cannot be opened (no descriptor is left, or
// it may be written but not read) is synced with the whole file system, through the file renamed into it.
bool syncFolder(const std::string& folder, int file) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return syncfs(file) == 0;
    // Some file systems cannot sync a folder; the rename then stands as it is.
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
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

bool AtomicFile::replace(std::string_view content) {
    reason.clear();
    const std::string target = linkTarget(fileName);
    // A stream the run was given takes the bytes where it stands, appending if it was opened so; what the
    // program printed before comes first, should it be the program's own output.
    if (const int stream = streamOf(target); stream >= 0) {
        std::cout.flush();
        return writeAll(stream, content);
    }
    struct stat existing {};
    const bool exists = stat(fileName.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return writeInPlace(fileName, content);
    // rename() would replace a file the user may not write, where opening it in place would fail.
    if (exists && access(target.c_str(), W_OK) != 0) return false;

    const std::string folder = folderOf(target);
    const std::string stem = stemOf(target.substr(folder.size()));
    removeDeadTemporaries(folder, stem);
    std::string temporary;
    int fd = -1;
    {
        const SignalsBlocked blocked;
        fd = createTemporary(temporary, folder + "." + stem + "." + std::to_string(getpid()) + ".XXXXXX");
        if (fd < 0) {
            // The file itself could be written in place, but not replaced whole without a temporary beside it.
            if (errno == EACCES && exists) reason = folderNotWritable;
            return false;
        }
    }

    bool ok = true;
    // Root replacing someone's file gives it back to them, or they could no longer write it.
    if (exists && geteuid() == 0) ok = fchown(fd, existing.st_uid, existing.st_gid) == 0;
    ok = ok && fchmod(fd, exists ? existing.st_mode & 07777 : newFileMode()) == 0;
    ok = ok && writeAll(fd, content) && fsync(fd) == 0;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    {
        const SignalsBlocked blocked;
        if (!ok) unlink(temporary.c_str());
        unwatch();
    }
    // The file's descriptor stays open for the folder's sync, which may need it.
    ok = ok && syncFolder(folder, fd);
    close(fd);
    return ok;
}

void AtomicFile::ignoreWriteSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace core::semver
