#include <windows.h>

#include <stdexcept>

#include "core/KeepBackup.h"
#include "core/WidePath.h"

namespace core::semver {

std::string keepBackup(const std::string& name) {
    const std::wstring source = widePath(name);
    for (unsigned number = 0;; ++number) {
        const std::string backup = name + ".bak" + (number == 0 ? std::string() : "." + std::to_string(number));
        const std::wstring wide = widePath(backup);
        // The copy fails rather than replace an existing file; a file that may not be read is moved aside,
        // which likewise never replaces one.
        if (CopyFileW(source.c_str(), wide.c_str(), TRUE)) return backup;
        DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            if (MoveFileExW(source.c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH)) return backup;
            error = GetLastError();
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("unable to keep the old file as " + backup);
    }
}

}  // namespace core::semver
