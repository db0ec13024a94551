#pragma once
// An exclusive advisory lock on a folder, held for as long as the object lives, so that runs working on the
// files of one folder follow one another instead of reading what another run is writing.
// It locks the folder itself, so no lock file is ever left behind, and the system drops it when a run dies.

#include <chrono>
#include <string>

namespace core::semver {

class FolderLock {
public:
    // Takes the lock on folder, polling for up to patience while another holder keeps it; throws
    // std::runtime_error when it is still held then, or with the system's reason when the folder exists but
    // cannot be locked (one the user may write but not read). A missing folder holds nothing to protect
    // and is not locked.
    FolderLock(const std::string& folder, std::chrono::milliseconds patience);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Releases the lock.
    virtual ~FolderLock();

private:
#ifdef _WIN32
    void* mutex = nullptr;  // the named mutex that stands for the folder
#else
    int descriptor = -1;
#endif
};

}  // namespace core::semver
