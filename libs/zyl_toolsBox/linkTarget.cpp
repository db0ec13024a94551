#include "zyl_toolsBox/linkTarget.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace zyl_toolsBox {

namespace {
// As many hops as the kernel follows before it reports a loop.
constexpr int maxHops = 40;
// The longest descriptor number read from a name; more digits name no descriptor.
constexpr std::size_t maxDigits = 9;
}  // namespace

int streamOf(const std::string& name) {
    if (name == "/dev/stdin") return 0;
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    for (const std::string folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.compare(0, folder.size(), folder) != 0) continue;
        const std::string digits = name.substr(folder.size());
        if (digits.empty() || digits.size() > maxDigits) return -1;
        int number = 0;
        for (const char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
            number = number * 10 + (c - '0');
        }
        return number;
    }
    return -1;
}

std::string linkTarget(const std::string& name) {
    std::string current = name;
    for (int hop = 0; hop < maxHops; ++hop) {
        // Behind such a name the system shows the stream's file by name, even one that was deleted.
        if (streamOf(current) >= 0) return current;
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

bool sameFile(const std::string& first, const std::string& second) {
    struct stat firstStatus, secondStatus;
    return stat(first.c_str(), &firstStatus) == 0 && stat(second.c_str(), &secondStatus) == 0 &&
           firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

}  // namespace zyl_toolsBox
