#include "core/AtomicFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/WidePath.h"

// Windows replaces a file in one step with MoveFileExW within its folder; write-through returns once the
// rename is on disk. Its text files end their lines with CR LF, which the content gets here.

namespace core::semver {

namespace {

// Enough tries that a clash with the temporaries of other runs cannot fail a write.
constexpr int attempts = 100;

std::string withTextLineEnds(std::string_view content) {
    std::string text;
    text.reserve(content.size() + content.size() / 16);
    for (const char c : content) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

bool writeAll(HANDLE handle, const std::string& text) {
    for (std::size_t written = 0; written < text.size();) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD chunk = 0;
        if (!WriteFile(handle, text.data() + written, wanted, &chunk, nullptr) || chunk == 0) return false;
        written += chunk;
    }
    return true;
}

// A name that is a device ("CON", "NUL", "\\.\pipe\...") rather than a file on disk.
bool isDevice(const std::wstring& name) {
    const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type != FILE_TYPE_DISK;
}

}  // namespace

AtomicFile::AtomicFile(std::string fileName) : fileName(std::move(fileName)) {}

AtomicFile::~AtomicFile() = default;

bool AtomicFile::replace(std::string_view content) {
    const std::wstring target = widePath(fileName);
    if (target.empty()) return false;
    const std::string text = withTextLineEnds(content);
    if (isDevice(target)) {
        const HANDLE device = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE) return false;
        const bool written = writeAll(device, text);
        return CloseHandle(device) && written;
    }
    // A read-only file stays as it is, as when opening it for writing fails; so does a folder.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return false;

    const auto slash = fileName.find_last_of("/\\");
    const std::string prefix = fileName.substr(0, slash + 1) + "." + fileName.substr(slash + 1) + ".";
    std::random_device seed;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(seed()));
        const std::wstring temporary = widePath(prefix + suffix);
        const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        bool ok = writeAll(handle, text) && FlushFileBuffers(handle);
        ok = CloseHandle(handle) && ok;
        ok = ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!ok) DeleteFileW(temporary.c_str());
        return ok;
    }
    return false;
}

// Windows has neither file size limit signals nor SIGPIPE: a failed write is already just an error.
void AtomicFile::ignoreWriteSignals() {}

}  // namespace core::semver
