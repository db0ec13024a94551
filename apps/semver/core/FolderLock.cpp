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

// What a run is told when another run holds the folder, and when the system refuses it for reason.
constexpr const char* heldText = "another run holds this folder";
std::string refusedText(const char* reason) { return reason; }

}  // namespace

FolderLock::FolderLock(const std::string& fileName, std::chrono::milliseconds patience) {
    const std::string target = linkTarget(fileName);
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    // Close-on-exec: a process that the run starts must not keep the folder locked after it.
    descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    // Going on unlocked would let parallel runs lose each other's raises.
    if (descriptor < 0) throw std::runtime_error(refusedText(std::strerror(errno)));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool held = errno == EWOULDBLOCK;
        if (!held || std::chrono::steady_clock::now() >= deadline) {
            const std::string text = held ? heldText : refusedText(std::strerror(errno));
            close(descriptor);
            descriptor = -1;
            throw std::runtime_error(text);
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

FolderLock::~FolderLock() {
    if (descriptor >= 0) close(descriptor);
}

}  // namespace core::semver
