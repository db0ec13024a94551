#include "core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <utility>

namespace core::semver {

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int maxLinks = 40;

// A temporary is named ".<stem>.<pid>.XXXXXX", at most NAME_MAX bytes whatever the target's name: the
// pid tells a later run whether the run that made it is gone.
constexpr std::size_t pidDigits = 10;
constexpr std::size_t tailLength = 6;
constexpr std::size_t stemRoom = NAME_MAX - 3 - pidDigits - tailLength;
constexpr std::size_t hashDigits = 16;

// The signals that end a run from outside; the temporary goes first.
constexpr int endingSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr std::size_t signalCount = sizeof endingSignals / sizeof endingSignals[0];

// The one temporary alive, in plain memory that the signal handler can read, the thread that writes it, and
// the actions it replaced.
char liveTemporary[PATH_MAX];
pthread_t writer;
struct sigaction replacedActions[signalCount];
bool caught[signalCount];

void removeTemporaryAndEnd(int signal) {
    // A signal for the process goes to any thread that does not block it, such as one of the toolkit's while
    // the writer blocks it: handed to the writer, it is handled where the temporary and its record agree.
    if (!pthread_equal(pthread_self(), writer)) {
        pthread_kill(writer, signal);
        return;
    }
    if (liveTemporary[0] != '\0') unlink(liveTemporary);
    for (std::size_t i = 0; i < signalCount; ++i)
        if (caught[i]) sigaction(endingSignals[i], &replacedActions[i], nullptr);
    // Delivered once the handler returns, with the action the run had before: the usual end for it.
    raise(signal);
}

// Blocks the ending signals in this thread for as long as it lives, so that the temporary and its record
// change together; the handler hands those that other threads take to this one.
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

// Makes path the live temporary; false when it is too long to hold.
bool note(const std::string& path) {
    if (path.size() >= sizeof liveTemporary) return false;
    std::memcpy(liveTemporary, path.c_str(), path.size() + 1);
    return true;
}

// Records path as the live temporary and catches the ending signals that the run does not ignore.
void watch(const std::string& path) {
    if (!note(path)) return;
    writer = pthread_self();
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

// The target's name as its temporaries carry it: whole, or when too long its start and a hash of it all.
std::string stemOf(const std::string& name) {
    if (name.size() <= stemRoom) return name;
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    for (const unsigned char byte : name) hash = (hash ^ byte) * 0x100000001b3ull;
    char digits[hashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, stemRoom - hashDigits - 1) + "~" + digits;
}

// The pid that entry names when it is shaped as prefix, a pid, a dot and mkstemp's six characters; 0 otherwise.
pid_t ownerOf(std::string_view entry, std::string_view prefix) {
    if (entry.size() <= prefix.size() + 1 + tailLength || entry.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view pid = entry.substr(prefix.size(), entry.size() - prefix.size() - 1 - tailLength);
    if (pid.empty() || pid.size() > pidDigits || entry[entry.size() - 1 - tailLength] != '.') return 0;
    std::int64_t value = 0;
    for (const char digit : pid) {
        if (!std::isdigit(static_cast<unsigned char>(digit))) return 0;
        value = value * 10 + (digit - '0');
    }
    for (const char c : entry.substr(entry.size() - tailLength))
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

// True while pid runs. A killed run may stay a zombie until it is reaped, holding nothing then; where the
// system shows no process states, a zombie counts as running.
bool isRunning(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    if (!std::getline(stat, fields)) return true;
    // The state follows the command name, which is in parentheses and may hold any character.
    const auto name = fields.rfind(')');
    if (name == std::string::npos || name + 2 >= fields.size()) return true;
    const char state = fields[name + 2];
    return state != 'Z' && state != 'X';
}

// Removes from folder the temporaries of this stem that runs now gone left: their pid runs no more, and no
// writer holds the lock that each keeps on its temporary while it lives. Nothing else is touched.
void removeDeadTemporaries(const std::string& folder, const std::string& stem) {
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.empty() ? "." : folder.c_str()), &closedir);
    if (!entries) return;
    const std::string prefix = "." + stem + ".";
    while (const dirent* entry = readdir(entries.get())) {
        const pid_t owner = ownerOf(entry->d_name, prefix);
        if (owner == 0 || owner == getpid() || isRunning(owner)) continue;
        const std::string path = folder + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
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

// Makes the rename into folder survive a power loss. A folder that may be written but not read cannot be
// opened to be synced, and some file systems cannot sync a folder: the rename then stands as it is.
bool syncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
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

bool AtomicFile::replace(std::string_view content) const {
    struct stat existing {};
    const bool exists = stat(fileName.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return writeInPlace(fileName, content);

    std::string target = fileName;
    if (!followLinks(target)) return false;
    // rename() would replace a file the user may not write, where opening it in place would fail.
    if (exists && access(target.c_str(), W_OK) != 0) return false;

    const std::string folder = folderOf(target);
    const std::string stem = stemOf(target.substr(folder.size()));
    removeDeadTemporaries(folder, stem);
    std::string temporary = folder + "." + stem + "." + std::to_string(getpid()) + ".XXXXXX";
    int fd = -1;
    {
        const SignalsBlocked blocked;
        // Caught before the temporary exists, so that the signals that other threads take find it noted.
        watch(temporary);
        fd = mkstemp(temporary.data());
        if (fd < 0) {
            unwatch();
            return false;
        }
        note(temporary);
    }
    // Held while the temporary lives, so that a later run's cleanup tells it from a dead run's.
    flock(fd, LOCK_EX | LOCK_NB);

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
    close(fd);
    return ok && syncFolder(folder);
}

void AtomicFile::ignoreWriteSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace core::semver
