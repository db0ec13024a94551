#include "core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/LinkTarget.h"

namespace core::semver {

namespace {
constexpr std::chrono::milliseconds pollInterval(10);
}  // namespace

FolderLock::FolderLock(const std::string& fileName, std::chrono::milliseconds patience) {
    const std::string target = linkTarget(fileName);
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    // Close-on-exec: a helper process that the toolkit starts must not keep the folder locked after the run.
    descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    // Going on unlocked would let parallel runs lose each other's raises.
    if (descriptor < 0) throw std::runtime_error(std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool held = errno == EWOULDBLOCK;
        if (!held || std::chrono::steady_clock::now() >= deadline) {
            const std::string reason = held ? "another run holds this folder" : std::strerror(errno);
            close(descriptor);
            descriptor = -1;
            throw std::runtime_error(reason);
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

FolderLock::~FolderLock() {
    if (descriptor >= 0) close(descriptor);
}

}  // namespace core::semver
