#pragma once
// The replacement of a file's whole contents that never leaves it half-written.
// The new contents go to a temporary file beside the target, reach the disk, and are then renamed over it.
// A target that is no regular file (a device, a FIFO, a terminal), or a stream the run was given (/dev/stdout,
// /dev/fd/N), is written in place instead.

#include <stdexcept>
#include <string>

namespace core::semver {

class AtomicFile {
public:
    // Gets ready to write the file that `name` points to: creates the temporary beside it, first removing
    // those that dead runs left for the same file. Throws std::runtime_error `failure` when that file exists
    // but may not be written, or when the temporary cannot be created (followed by ": " and the reason when
    // the file may be written but its folder may not).
    AtomicFile(const std::string& name, std::string failure);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary unless commit() has renamed it.
    virtual ~AtomicFile();

    // Writes `contents` to the temporary and sets them on their way to disk, so that the disk can take
    // several files in one go; a file written in place gets them at commit(). Throws `failure`.
    void write(const std::string& contents);
    // Waits until the contents are on disk, renames them over the target, which keeps its permissions
    // and, when root writes it, its owner (a new file gets 0666 less the umask), and syncs the folder (or,
    // where the folder cannot be opened, its file system), so that the new file survives a power loss.
    // Throws `failure`; the target is then as it was, unless only the folder's sync failed.
    void commit();

    // A write that fails because of a file size limit or a closed pipe is then an error that is reported,
    // not a signal that ends the process.
    static void ignoreWriteSignals();

private:
    // Throws `failure`, followed by ": " and reason when there is one.
    [[noreturn]] void fail(const std::string& reason = "") const {
        throw std::runtime_error(reason.empty() ? failureMessage : failureMessage + ": " + reason);
    }

    std::string target;
    std::string temporary;  // empty when the target is written in place
    std::string pending;    // what commit() writes in place
    std::string failureMessage;
    int descriptor = -1;  // the temporary's, kept open after the rename for the folder's sync
};

}  // namespace core::semver
