/* Preloaded into a program under test, it makes every fsync take a while, so that a test can catch the
   program between writing a file and renaming it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

int fsync(int fd) {
    static int (*real)(int);
    /* POSIX's way to turn dlsym's result into a function pointer, which ISO C does not allow directly. */
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "fsync");
    const struct timespec pause = {0, 400 * 1000 * 1000};
    nanosleep(&pause, 0);
    return real(fd);
}
