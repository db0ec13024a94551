#include "zyl_toolsBox/linkTarget.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyl_toolsBox {

namespace {
// As many hops as the kernel follows before it reports a loop.
constexpr int maxHops = 40;
}  // namespace

std::string linkTarget(const std::string& name) {
    std::string current = name;
    for (int hop = 0; hop < maxHops; ++hop) {
        struct stat status;
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<size_t>(length) == sizeof buffer) return current;
        const std::string pointee(buffer, static_cast<size_t>(length));
        const auto slash = current.rfind('/');
        current = (pointee[0] == '/' || slash == std::string::npos) ? pointee : current.substr(0, slash + 1) + pointee;
    }
    return current;
}

}  // namespace zyl_toolsBox
