#include "core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

// The temporaries alive in this process, each a name in an open folder, in plain arrays that the signal
// handler can read: the folder may have been moved since.
struct LiveTemporary {
    int folder;
    char name[NAME_MAX + 1];
};
LiveTemporary liveTemporaries[maxTemporaries];
int liveCount = 0;
struct sigaction previousActions[signalCount];
bool replaced[signalCount];

// The holds alive, and a signal that came meanwhile: a hold masks the signals only in its own thread, and a
// toolkit's threads may take one, which then waits for the last hold to go.
std::atomic<int> holds{0};
std::atomic<int> deferred{0};

void removeTemporariesAndEnd(int signal) {
    if (holds.load() > 0) {
        int none = 0;
        deferred.compare_exchange_strong(none, signal);
        // Unless the last hold went meanwhile, without seeing it: then this takes it back.
        if (holds.load() > 0 || (signal = deferred.exchange(0)) == 0) return;
    }
    for (const LiveTemporary& live : liveTemporaries)
        if (live.name[0] != '\0') unlinkat(live.folder, live.name, 0);
    for (int i = 0; i < signalCount; ++i)
        if (replaced[i]) sigaction(endingSignals[i], &previousActions[i], nullptr);
    // Delivered once the handler returns, with the action the run had before: the usual end for it.
    raise(signal);
}

// Puts name in folder on the list, catching the ending signals while it is not empty; a signal that the run
// ignores (nohup) stays ignored. Each action is read before it is set: the toolkit's threads, which the held
// signals do not hold off, could otherwise take one the run ignores in between and end the write.
void track(int folder, const std::string& name) {
    for (auto& slot : liveTemporaries) {
        if (slot.name[0] != '\0' || name.size() >= sizeof slot.name) continue;
        slot.folder = folder;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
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

void untrack(int folder, const std::string& name) {
    for (auto& slot : liveTemporaries) {
        if (slot.name[0] == '\0' || slot.folder != folder || name != slot.name) continue;
        slot.name[0] = '\0';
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

// True when entry is named as a temporary of any stem.
bool isTemporary(const std::string& entry) {
    const auto random = entry.rfind('.');
    if (random == std::string::npos || random < 3 || entry[0] != '.') return false;
    const auto pid = entry.rfind('.', random - 1);
    return pid != std::string::npos && pid >= 2 && isTemporaryOf(entry, entry.substr(0, pid + 1));
}

// What one reading of a folder found named as temporaries, of any stem. The writers of this process alive in that
// folder share it, so that a run that replaces two files in one folder reads it once: in a folder of thousands of
// files that reading is most of the run. A temporary that a run dying meanwhile leaves is the next run's to remove.
struct FolderListing {
    std::string folder;  // the folder's path, as the writers name it
    int writers = 0;     // the writers alive that share it
    std::vector<std::string> temporaries;
};
FolderListing listing;

bool sameInode(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The entries of folder named as temporaries. They are read through the folder's own descriptor, which only ever
// names files by their place in it: a DIR would cost a descriptor of its own and the calls that set it up.
std::vector<std::string> temporariesIn(int folder) {
    std::vector<std::string> found;
    alignas(struct dirent64) char entries[1 << 15];
    // A folder that may be written but not read cannot be listed; nor then cleaned.
    for (ssize_t size; (size = getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            if (isTemporary(entry->d_name)) found.emplace_back(entry->d_name);
        }
    }
    return found;
}

// Removes the temporaries for this stem that runs which are gone left in folder, named folderPath, taking them
// from the listing that writers alive there share, or from a new reading. Only the lock that every writer holds
// on its temporary from its creation to its end tells: the pid in the name does not, for in another pid namespace
// (a container sharing the folder) it is another process's, or this one's. Only what a run of this user could
// have left is taken: a file of its own with no other name; a file of someone else's, even one root could
// remove, is theirs.
void removeDeadTemporaries(int folder, const std::string& folderPath, const std::string& stem) {
    std::vector<std::string> read;
    if (listing.writers == 0) {
        listing.folder = folderPath;
        listing.temporaries = temporariesIn(folder);
    } else if (listing.folder != folderPath) {
        read = temporariesIn(folder);
    }
    const std::string prefix = "." + stem + ".";
    for (const std::string& entry : listing.folder == folderPath ? listing.temporaries : read) {
        if (!isTemporaryOf(entry, prefix)) continue;
        const int candidate = openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (candidate < 0) continue;
        struct stat opened {
        }, named{};
        if (fstat(candidate, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            opened.st_nlink == 1 && flock(candidate, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(opened, named))
            unlinkat(folder, entry.c_str(), 0);
        close(candidate);
    }
}

// Creates a temporary in folder named as pattern with its last six characters made random, and takes its lock
// before it counts as made: a cleanup that took the lock first, finding it unlocked, removes it, and then
// another is made. The signal handlers know each name before the file exists, so that a signal taken by any
// thread, as the toolkit's own threads take them, removes it. -1 (errno set) when none can be made.
int createTemporary(int folder, std::string& name, const std::string& pattern) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        name = pattern;
        unsigned char random[randomChars];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        for (std::size_t i = 0; i < randomChars; ++i)
            name[name.size() - randomChars + i] = alphabet[random[i] % (sizeof alphabet - 1)];
        track(folder, name);
        const int descriptor = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            const int error = errno;
            untrack(folder, name);
            if (error == EEXIST) continue;
            errno = error;
            return -1;
        }
        // A cleanup holds the lock only for as long as it takes to remove the file.
        while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
        // The write lock that runs waiting for the target take, which the new file keeps once renamed. Where
        // the file system takes no such lock, the run's lock of the target has failed already.
        struct flock wholeFile {};
        wholeFile.l_type = F_WRLCK;
        wholeFile.l_whence = SEEK_SET;
        fcntl(descriptor, F_OFD_SETLK, &wholeFile);
        struct stat opened {
        }, named{};
        if (fstat(descriptor, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameInode(opened, named))
            return descriptor;
        close(descriptor);
        untrack(folder, name);
    }
    errno = EEXIST;
    return -1;
}

// The names of the extended attributes that list(buffer, size) gives, as flistxattr gives them; false (errno
// set) when they cannot be listed. A file system without them has none.
template <typename List>
bool attributeNames(List list, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buffer;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        if (size == 0) return true;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t listed = list(buffer.data(), buffer.size());
        if (listed < 0 && errno == ERANGE) continue;
        if (listed < 0) return false;
        for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
            names.emplace_back(&buffer[at]);
            at += names.back().size() + 1;
        }
        return true;
    }
}

// The value of one attribute that get(name, buffer, size) gives, as fgetxattr gives it.
template <typename Get>
bool attributeValue(Get get, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = get(name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = get(name.c_str(), &value[0], value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// Writes all of contents, resuming after interruptions and short writes.
bool writeAll(int descriptor, const std::string& contents) {
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t chunk = ::write(descriptor, contents.data() + written, contents.size() - written);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) return false;
        if (chunk == 0) {
            errno = ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(chunk);
    }
    return true;
}

std::string reason() { return std::strerror(errno); }

}  // namespace

AtomicFile::AtomicFile(const std::string& path, std::string failure)
    : target(linkTarget(path)), failureMessage(std::move(failure)) {
    // A stream the run was given takes the bytes where it stands, appending if it was opened so.
    if (const int stream = streamOf(target); stream >= 0) {
        // One open only for reading would fail the write after the record is raised. One that closes on exec
        // was opened by this run (all of its own do), not given to it: its lock, a folder, a temporary.
        const int mode = fcntl(stream, F_GETFL);
        const int flags = fcntl(stream, F_GETFD);
        if (mode < 0 || flags < 0) fail(reason());
        if ((mode & O_ACCMODE) == O_RDONLY || (flags & FD_CLOEXEC) != 0) fail(std::strerror(EBADF));
        descriptor = fcntl(stream, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) fail(reason());
        return;
    }
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        // A missing file is created; a link loop or a path that cannot be searched is a failure.
        if (errno != ENOENT) fail(reason());
    } else if (S_ISDIR(status.st_mode)) {
        fail(std::strerror(EISDIR));
    } else if (!S_ISREG(status.st_mode)) {
        // A device, a FIFO or a terminal takes the bytes in place, as a shell's redirection writes them.
        descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) fail(reason());
        return;
    }
    const std::string folderPath = folderOf(target);
    name = target.substr(folderPath.size());
    // An empty name, or one that ends in a slash, names no file: it would fail only at the rename.
    if (name.empty()) fail(std::strerror(target.empty() ? ENOENT : EISDIR));
    const char* opened = folderPath.empty() ? "." : folderPath.c_str();
    // Held for the whole write, so that a folder moved or replaced meanwhile cannot split it. One that may be
    // written but not read still takes a temporary.
    folder = open(opened, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && errno == EACCES) folder = open(opened, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) fail(reason());
    // A file the user may not write stays as it is, as when opening it for writing fails.
    if (faccessat(folder, name.c_str(), W_OK, 0) != 0 && errno != ENOENT) fail(reason());
    const std::string stem = stemOf(name);
    removeDeadTemporaries(folder, folderPath, stem);
    const std::string pattern = "." + stem + "." + std::to_string(getpid()) + ".XXXXXX";
    const AtomicFile::EndingSignalsHeld held;
    std::string made;
    descriptor = createTemporary(folder, made, pattern);
    if (descriptor < 0) {
        const int error = errno;
        // The file itself could be written in place, but not replaced whole without a temporary beside it.
        if (error == EACCES && faccessat(folder, name.c_str(), F_OK, 0) == 0) fail(folderNotWritable);
        fail(std::strerror(error));
    }
    temporary = made;
    // Shares the folder's listing from now on, which the next writer there then takes instead of reading it.
    if (listing.folder == folderPath) {
        ++listing.writers;
        listed = true;
    }
}

AtomicFile::~AtomicFile() {
    // Removed while it is still locked, so that no cleanup can take it for a dead run's meanwhile.
    if (!temporary.empty()) {
        const AtomicFile::EndingSignalsHeld held;
        unlinkat(folder, temporary.c_str(), 0);
        untrack(folder, temporary);
    }
    if (descriptor >= 0) close(descriptor);
    if (folder >= 0) close(folder);
    if (listed && --listing.writers == 0) listing.temporaries.clear();
}

void AtomicFile::write(const std::string& contents) {
    if (temporary.empty()) {
        pending = contents;
        return;
    }
    if (!writeAll(descriptor, contents)) fail(reason());
#ifdef __linux__
    // Starts the writing back now; the sync in ready() then waits for all files that started.
    sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void AtomicFile::ready() {
    if (temporary.empty() || readied) return;
    struct stat status;
    if (fstatat(folder, name.c_str(), &status, 0) != 0) {
        if (errno != ENOENT) fail(reason());
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(descriptor, 0666 & ~mask) != 0) fail(reason());
    } else {
        // The owner first: a change of owner drops the set-id bits and file capabilities that follow.
        if (geteuid() == 0 && fchown(descriptor, status.st_uid, status.st_gid) != 0) fail(reason());
        if (fchmod(descriptor, status.st_mode & 07777) != 0) fail(reason());
        keepAttributes();
    }
    if (fsync(descriptor) != 0) fail(reason());
    readied = true;
}

void AtomicFile::keepAttributes() const {
    // The target is read through a descriptor where it may be read, else (write-only) through its name.
    const int source = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const auto list = [&](char* buffer, std::size_t size) {
        return source >= 0 ? flistxattr(source, buffer, size) : listxattr(target.c_str(), buffer, size);
    };
    const auto get = [&](const char* attribute, void* buffer, std::size_t size) {
        return source >= 0 ? fgetxattr(source, attribute, buffer, size)
                           : getxattr(target.c_str(), attribute, buffer, size);
    };
    const auto own = [this](const char* attribute, void* buffer, std::size_t size) {
        return fgetxattr(descriptor, attribute, buffer, size);
    };
    std::vector<std::string> kept, inherited;
    std::string failed;
    if (!attributeNames(list, kept) ||
        !attributeNames([this](char* buffer, std::size_t size) { return flistxattr(descriptor, buffer, size); },
                        inherited))
        failed = "unable to read its extended attributes: " + reason();
    std::string value, present;
    for (const std::string& attribute : kept) {
        if (!failed.empty()) break;
        if (!attributeValue(get, attribute, value)) {
            failed = "unable to read its extended attribute " + attribute + ": " + reason();
        } else if (!(attributeValue(own, attribute, present) && present == value) &&
                   fsetxattr(descriptor, attribute.c_str(), value.data(), value.size(), 0) != 0) {
            failed = "unable to keep its extended attribute " + attribute + ": " + reason();
        }
    }
    // What the new file got from its folder (a default ACL) and the old one did not have goes; a security
    // label that the system gives every file stays.
    for (const std::string& attribute : inherited) {
        if (!failed.empty()) break;
        if (std::find(kept.begin(), kept.end(), attribute) != kept.end()) continue;
        if (fremovexattr(descriptor, attribute.c_str()) != 0 && errno != ENODATA &&
            attribute.compare(0, 9, "security.") != 0)
            failed = "unable to remove the extended attribute " + attribute + ": " + reason();
    }
    if (source >= 0) close(source);
    // A replacement without the ACL would let the owning group do what the ACL's mask allowed its users.
    if (!failed.empty()) fail(failed);
}

void AtomicFile::commit() {
    if (temporary.empty()) {
        // What the program printed before comes first, should the file be its own output.
        std::fflush(stdout);
        if (!writeAll(descriptor, pending)) fail(reason());
        return;
    }
    ready();
    if (!(onlyNew ? renameWithoutReplacing() : renameat(folder, temporary.c_str(), folder, name.c_str()) == 0))
        fail(reason());
    // Not held off: a signal that comes meanwhile finds the name either on the list, where removing it finds no
    // file now, or gone from it, and ends the run as it would have.
    untrack(folder, temporary);
    temporary.clear();
    // Some file systems cannot sync a folder; the rename then stands as it is. One opened without reading
    // is synced with its whole file system, through the file renamed into it.
    if (fsync(folder) != 0 && errno != EINVAL && (errno != EBADF || syncfs(descriptor) != 0)) fail(reason());
}

void AtomicFile::createOnly() { onlyNew = true; }

bool AtomicFile::renameWithoutReplacing() const {
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without that flag: a second name for the file, which fails where one exists.
    return linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0 &&
           unlinkat(folder, temporary.c_str(), 0) == 0;
}

bool AtomicFile::inFolder(const struct stat& folderStatus) const {
    struct stat mine;
    return folder >= 0 && fstat(folder, &mine) == 0 && sameInode(mine, folderStatus);
}

void AtomicFile::ignoreWriteSignals() {
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
}

AtomicFile::EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : endingSignals) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &previous);
    ++holds;
}

AtomicFile::EndingSignalsHeld::~EndingSignalsHeld() {
    if (--holds == 0) {
        if (const int signal = deferred.exchange(0); signal != 0) removeTemporariesAndEnd(signal);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace core::semver
