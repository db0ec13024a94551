#include "zyl_toolsBox/atomicFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "zyl_toolsBox/linkTarget.h"
#include "zyl_toolsBox/widePath.h"

namespace zyl_toolsBox {

namespace {

// Enough tries that a clash with temporaries of other runs cannot fail a write.
constexpr int attempts = 100;

// `contents` with the platform's text line ends, as a text stream would write them.
std::string withTextLineEnds(const std::string& contents) {
    std::string text;
    text.reserve(contents.size() + contents.size() / 16);
    for (const char c : contents) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

HANDLE handleOf(int descriptor) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

}  // namespace

atomicFile::atomicFile(const std::string& name, std::string failure)
    : target(linkTarget(name)), failureMessage(std::move(failure)) {
    // A read-only file stays as it is, as when opening it for writing fails.
    const DWORD attributes = GetFileAttributesW(widePath(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) fail();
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
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            fail();
        }
        descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
        if (descriptor < 0) {
            CloseHandle(handle);
            DeleteFileW(widePath(candidate).c_str());
            fail();
        }
        temporary = candidate;
        return;
    }
    fail();
}

atomicFile::~atomicFile() {
    if (descriptor >= 0) _close(descriptor);
    if (!temporary.empty()) DeleteFileW(widePath(temporary).c_str());
}

void atomicFile::write(const std::string& contents) {
    const std::string text = withTextLineEnds(contents);
    const HANDLE handle = handleOf(descriptor);
    for (size_t written = 0; written < text.size();) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(text.size() - written, 1u << 30));
        DWORD chunk = 0;
        if (!WriteFile(handle, text.data() + written, wanted, &chunk, nullptr) || chunk == 0) fail();
        written += chunk;
    }
}

void atomicFile::commit() {
    if (!FlushFileBuffers(handleOf(descriptor))) fail();
    const int closing = descriptor;
    descriptor = -1;
    if (_close(closing) != 0) fail();
    // Renames within one folder replace the old file in one step; write-through returns once it is on disk.
    if (!MoveFileExW(widePath(temporary).c_str(), widePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail();
    temporary.clear();
}

// Windows has neither file size limit signals nor SIGPIPE: a failed write is already just an error.
void atomicFile::ignoreWriteSignals() {}

}  // namespace zyl_toolsBox
