#pragma once
// Replaces a file's whole content so that readers see the old bytes or the new ones, never a mix.
// The bytes go to a hidden temporary file beside the target, reach the disk, and are then renamed over it;
// a target that is no regular file (a device, a FIFO, a terminal) is written in place instead.

#include <string>
#include <string_view>

namespace core::semver {

class AtomicFile {
public:
    // fileName: the file to create or replace; a symbolic link is followed to the file it names.
    explicit AtomicFile(std::string fileName);
    virtual ~AtomicFile();

    // Makes content the file's whole content, keeping an existing file's mode and (for root) owner, and
    // syncs the file and its folder so that the new file survives a power loss. First removes the
    // temporaries that dead runs left for the same file. False when that failed: a link loop, a target the
    // user may not write, an unwritable folder, a write error; the old file is then as it was and no
    // temporary file is left. SIGHUP, SIGINT or SIGTERM during the replace, whichever thread of the process
    // takes it, removes the temporary first.
    bool replace(std::string_view content) const;

    // A write that fails because of a file size limit or a closed pipe is then an error that is reported,
    // not a signal that ends the process.
    static void ignoreWriteSignals();

private:
    std::string fileName;
};

}  // namespace core::semver
