/* Preloaded into a program under test, it makes every fsync take a while, so that a test can catch the
   program between writing a file and renaming it. With SLOW_SYNC_AT=flock it is flock that starts late
   instead, so that a test can catch the program between creating a temporary and locking it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* POSIX's way to turn dlsym's result into a function pointer, which ISO C does not allow directly. */
#define REAL(name, real) \
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, name)

/* Waits a while when call is the one slowed. */
static void pauseAt(const char* call) {
    const char* slowed = getenv("SLOW_SYNC_AT");
    if (strcmp(slowed && *slowed ? slowed : "fsync", call) != 0) return;
    const struct timespec pause = {0, 400 * 1000 * 1000};
    nanosleep(&pause, 0);
}

int fsync(int fd) {
    static int (*real)(int);
    REAL("fsync", real);
    pauseAt("fsync");
    return real(fd);
}

int flock(int fd, int operation) {
    static int (*real)(int, int);
    REAL("flock", real);
    pauseAt("flock");
    return real(fd, operation);
}
