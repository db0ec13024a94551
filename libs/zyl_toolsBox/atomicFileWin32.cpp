#include "zyl_toolsBox/atomicFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "zyl_toolsBox/linkTarget.h"
#include "zyl_toolsBox/systemReason.h"
#include "zyl_toolsBox/widePath.h"

namespace zyl_toolsBox {

namespace {

// Enough tries that a clash with temporaries of other runs cannot fail a write.
constexpr int attempts = 100;

HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

// Writes all of text, in pieces that one call can take.
bool writeAll(int descriptor, const std::string& text) {
    const HANDLE handle = handleOf(descriptor);
    for (std::size_t written = 0; written < text.size();) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD chunk = 0;
        if (!WriteFile(handle, text.data() + written, wanted, &chunk, nullptr)) return false;
        if (chunk == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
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

std::string reason() { return systemReason(GetLastError()); }

// A descriptor for handle, or -1 with the handle closed.
int descriptorOf(HANDLE handle) {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
    if (descriptor < 0) CloseHandle(handle);
    return descriptor;
}

}  // namespace

atomicFile::atomicFile(const std::string& name, std::string failure)
    : target(linkTarget(name)), failureMessage(std::move(failure)) {
    const std::wstring wide = widePath(target);
    if (wide.empty()) fail(systemReason(ERROR_NO_UNICODE_TRANSLATION));
    // A device takes the bytes in place, as a redirection writes them.
    if (isDevice(wide)) {
        const HANDLE device = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE) fail(reason());
        // Handles become descriptors while the C library has one free.
        if ((descriptor = descriptorOf(device)) < 0) fail(systemReason(ERROR_TOO_MANY_OPEN_FILES));
        return;
    }
    // A read-only file stays as it is, as when opening it for writing fails; so does a folder.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        fail(systemReason(ERROR_ACCESS_DENIED));
    const auto slash = target.find_last_of("/\\");
    const auto folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string prefix = folder + "." + target.substr(slash + 1) + ".";
    std::random_device seed;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(seed()));
        const std::string candidate = prefix + suffix;
        const HANDLE handle = CreateFileW(widePath(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS) continue;
            fail(systemReason(error));
        }
        descriptor = descriptorOf(handle);
        if (descriptor < 0) {
            DeleteFileW(widePath(candidate).c_str());
            fail(systemReason(ERROR_TOO_MANY_OPEN_FILES));
        }
        temporary = candidate;
        return;
    }
    fail(systemReason(ERROR_FILE_EXISTS));
}

atomicFile::~atomicFile() {
    if (descriptor >= 0) _close(descriptor);
    if (!temporary.empty()) DeleteFileW(widePath(temporary).c_str());
}

void atomicFile::write(const std::string& contents) {
    // The bytes as given: their line ends are the file's own.
    if (temporary.empty()) {
        pending = contents;
        return;
    }
    if (!writeAll(descriptor, contents)) fail(reason());
}

void atomicFile::ready() {
    if (temporary.empty() || readied) return;
    if (!FlushFileBuffers(handleOf(descriptor))) fail(reason());
    const int closing = descriptor;
    descriptor = -1;
    if (_close(closing) != 0) fail(reason());
    readied = true;
}

void atomicFile::commit() {
    if (temporary.empty()) {
        if (!writeAll(descriptor, pending)) fail(reason());
        return;
    }
    ready();
    // Renames within one folder replace the old file in one step; write-through returns once it is on disk.
    if (!MoveFileExW(widePath(temporary).c_str(), widePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(reason());
    temporary.clear();
}

// Windows has neither file size limit signals nor SIGPIPE: a failed write is already just an error.
void atomicFile::ignoreWriteSignals() {}

atomicFile::endingSignalsHeld::endingSignalsHeld() = default;

atomicFile::endingSignalsHeld::~endingSignalsHeld() = default;

}  // namespace zyl_toolsBox
