#pragma once
// The exclusive advisory lock that serialises runs working on one version file, held for as long as
// the object lives, so that runs follow one another instead of reading what another run is writing.
// It locks the folder that holds the file, so no lock file is ever left behind, and the system drops it
// when a run dies.

#include <chrono>
#include <string>

namespace core::semver {

class FolderLock {
public:
    // Waits up to `patience` for the lock on the folder of the file that `fileName` points to; throws
    // std::runtime_error "another run holds this folder" then, or the system's reason when the folder
    // exists but cannot be locked (one the user may write but not read). A missing folder holds no
    // file to protect, and is not locked.
    explicit FolderLock(const std::string& fileName, std::chrono::milliseconds patience = std::chrono::seconds(60));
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
