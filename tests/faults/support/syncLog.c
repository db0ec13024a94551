/* Preloaded into a program under test, it tells the test which renames and syncs the program makes, in their
   order, on the descriptor that SYNC_LOG_FD names: one that the test opened before it lowered the program's
   descriptor limit, so that the log costs the program none of its own. Each line is
   "rename D:I" for a rename into the folder of device D and inode I, "fsync D:I" for a sync of that folder, or
   "syncfs D" for a sync of the whole file system of device D; a file's own sync is left out. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void logLine(const char* line) {
    const char* fd = getenv("SYNC_LOG_FD");
    if (fd && write(atoi(fd), line, strlen(line)) < 0) return;
}

/* The next definition of name, the system's. POSIX's way to turn dlsym's result into a function pointer, which
   ISO C does not allow directly. */
#define REAL(name, type) \
    static type real;    \
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, name)

typedef int (*renameCall)(const char*, const char*);
typedef int (*syncCall)(int);

typedef int (*renameAtCall)(int, const char*, int, const char*);

static void logRename(int toFolder, const char* to) {
    char copy[PATH_MAX];
    struct stat folder;
    snprintf(copy, sizeof copy, "%s", to);
    if (fstatat(toFolder, dirname(copy), &folder, 0) != 0) return;
    char line[64];
    snprintf(line, sizeof line, "rename %lu:%lu\n", (unsigned long)folder.st_dev, (unsigned long)folder.st_ino);
    logLine(line);
}

int rename(const char* from, const char* to) {
    REAL("rename", renameCall);
    const int result = real(from, to);
    if (result == 0) logRename(AT_FDCWD, to);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    REAL("renameat", renameAtCall);
    const int result = real(fromFolder, from, toFolder, to);
    if (result == 0) logRename(toFolder, to);
    return result;
}

/* Logs a sync of fd that succeeded: of a folder's entries, or of the whole file system. */
static int logged(int fd, int result, int wholeFileSystem) {
    struct stat status;
    char line[64];
    if (result != 0 || fstat(fd, &status) != 0) return result;
    if (wholeFileSystem) {
        snprintf(line, sizeof line, "syncfs %lu\n", (unsigned long)status.st_dev);
    } else if (S_ISDIR(status.st_mode)) {
        snprintf(line, sizeof line, "fsync %lu:%lu\n", (unsigned long)status.st_dev, (unsigned long)status.st_ino);
    } else {
        return result;
    }
    logLine(line);
    return result;
}

int fsync(int fd) {
    REAL("fsync", syncCall);
    return logged(fd, real(fd), 0);
}

int syncfs(int fd) {
    REAL("syncfs", syncCall);
    return logged(fd, real(fd), 1);
}
