/*
 * Holds an exclusive flock on the folder of the configuration file, so that runs on different
 * configurations in one folder take turns too. The constructor polls until it gets the lock or
 * patience runs out, and the destructor frees it by closing the descriptor.
 */
#include "confLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "zyl_toolsBox/linkTarget.h"

namespace {
constexpr std::chrono::milliseconds pollInterval(10);
}  // namespace

confLock::confLock(const std::string& confFileName, std::chrono::milliseconds patience) {
    const std::string target = zyl_toolsBox::linkTarget(confFileName);
    const auto slash = target.rfind('/');
    // "conf/app.conf" gives "conf/"; keeping the slash makes "/app.conf" give "/" and not an empty
    // name.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    // Going on unlocked would let parallel runs lose each other's raises.
    if (descriptor < 0) throw std::runtime_error(std::string("Unable to lock conf file: ") + std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            // A constructor that throws gets no destructor call, so the descriptor is closed here.
            close(descriptor);
            descriptor = -1;
            throw std::runtime_error("Unable to lock conf file");
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

confLock::~confLock() {
    if (descriptor >= 0) close(descriptor);
}
