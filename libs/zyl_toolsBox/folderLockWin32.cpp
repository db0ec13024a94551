#include "folderLock.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <stdexcept>

#include "zyl_toolsBox/linkTarget.h"
#include "zyl_toolsBox/widePath.h"

namespace zyl_toolsBox {

// Windows locks byte ranges of files, not folders, and the configuration itself is replaced on each
// write. So the folder is stood for by a named mutex, whose name comes from the folder's final path:
// every way of naming one folder (relative, short names, links, another letter case) meets in it.
// The system releases it when its holder ends, however it ends, and it leaves nothing on disk. The folder is
// held open without sharing its deletion, so that it cannot be moved away or replaced while the run works in it.

namespace {

// What a run is told when another run holds the folder, or the system refuses its lock.
constexpr const char* lockFailure = "Unable to lock conf file";

// The folder's path as the file system resolves it through `handle`; empty when it cannot be resolved.
std::wstring finalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length >= path.size()) {
        path.resize(length);
        length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

// A mutex name holds no backslash and at most MAX_PATH characters, so the path goes in as a hash; the
// letter case of a path does not name another folder.
std::wstring mutexName(const std::wstring& path) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : path) {
        hash ^= static_cast<std::uint16_t>(towupper(c));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Global\\Buildmark-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

folderLock::folderLock(const std::string& fileName, std::chrono::milliseconds patience) {
    const std::string target = zyl_toolsBox::linkTarget(fileName);
    const auto slash = target.find_last_of("/\\");
    const std::string folderPath = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const HANDLE opened = CreateFileW(zyl_toolsBox::widePath(folderPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return;
    folder = opened;
    const std::wstring path = finalPath(opened);
    if (path.empty()) return;
    const HANDLE handle = CreateMutexW(nullptr, FALSE, mutexName(path).c_str());
    if (handle == nullptr) {
        CloseHandle(opened);
        throw std::runtime_error(lockFailure);
    }
    // An abandoned mutex is one whose holder died: the folder is free.
    const DWORD waited = WaitForSingleObject(handle, static_cast<DWORD>(patience.count()));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(handle);
        CloseHandle(opened);
        throw std::runtime_error(lockFailure);
    }
    mutex = handle;
}

folderLock::~folderLock() {
    if (mutex != nullptr) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    if (folder != nullptr) CloseHandle(folder);
}

// The folder, held open since the lock, cannot have been moved or replaced.
void folderLock::confirm(zyl_toolsBox::atomicFile&) const {}

}  // namespace zyl_toolsBox
