#pragma once
// The exclusive advisory lock that serialises runs working on one version file, held for as long as
// the object lives, so that runs follow one another instead of reading what another run is writing.
// It is a write lock on the file itself, which only a descriptor open for writing can take, so that a user
// who may only read the file cannot hold a run up, and no lock file is ever left behind; the system drops it
// when a run dies. A file that does not exist yet is created by the first run that commits it; a later one
// fails rather than replace it.

#include <chrono>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/AtomicFile.h"

namespace core::semver {

class FolderLock {
public:
    // Waits up to `patience` for the lock of the file that `fileName` points to; throws std::runtime_error
    // "another run holds this folder" then, or the system's reason when it cannot be locked (a folder the
    // user may write but not read). A missing folder holds no file to protect, and a file the user may not
    // write is one this run cannot change: neither is locked. Only another writer is waited for.
    explicit FolderLock(const std::string& fileName, std::chrono::milliseconds patience = std::chrono::seconds(60));
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Releases the lock.
    virtual ~FolderLock();

    // Right before `file` replaces the locked file: throws std::runtime_error with why, when it would be
    // written elsewhere than where the locked file is, when the name no longer leads there (the folder was
    // moved or replaced since the lock), or when the file was replaced meanwhile. Where there was no file,
    // `file` is then committed only if there still is none.
    void confirm(AtomicFile& file) const;

private:
#ifdef _WIN32
    void* mutex = nullptr;   // the named mutex that stands for the folder
    void* folder = nullptr;  // the folder, held open so that it cannot be moved away
#else
    // Locks the file where there is one; true when the name still leads to what was locked.
    bool lock(const std::string& fileName, std::chrono::steady_clock::time_point deadline);
    void release();
    // True when the name given still leads to the locked folder.
    bool stillNamed() const;
    // True when the folder holds the locked file under its name, or none (a file that could not be read is
    // moved aside before it is replaced).
    bool holdsTheFile() const;

    std::string path;        // the name given
    std::string target;      // where it led when it was locked
    std::string folderPath;  // the folder of target
    std::string name;        // the file's name in that folder
    int folder = -1;         // that folder
    int descriptor = -1;     // the file, open for writing; -1 where there was none
    // Which folder and file they are open on, as they were when opened: that never changes.
    struct stat folderStatus {};
    struct stat fileStatus {};
#endif
};

}  // namespace core::semver
