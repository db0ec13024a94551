#pragma once
// The replacement of a file's whole contents that never leaves it half-written.
// The new contents go to a temporary file beside the target, reach the disk, and are then renamed over it.
// A target that is no regular file (a device, a FIFO, a terminal), or a stream the run was given (/dev/stdout,
// /dev/fd/N), is written in place instead.

#include <stdexcept>
#include <string>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

namespace zyl_toolsBox {

class atomicFile {
public:
    // Gets ready to write the file that `name` points to: opens its folder, in which every later step works
    // whatever happens to the path meanwhile, and creates the temporary there, first removing those that dead
    // runs of this user left for the same file. Throws std::runtime_error `failure`, followed by ": " and the
    // reason, when the folder is missing, when a folder stands in the file's place, when the file exists but
    // may not be written, or when the temporary cannot be created.
    atomicFile(const std::string& name, std::string failure);
    atomicFile(const atomicFile&) = delete;
    atomicFile& operator=(const atomicFile&) = delete;
    // Removes the temporary unless commit() has renamed it.
    virtual ~atomicFile();

    // Writes `contents` to the temporary and sets them on their way to disk, so that the disk can take
    // several files in one go; a file written in place gets them at commit(). Throws `failure`.
    void write(const std::string& contents);
    // Gives the contents the target's permissions, extended attributes (its ACL, its security label) and,
    // when root writes it, its owner (a new file gets 0666 less the umask), and waits until they are on
    // disk: all that can fail before the target is touched. Throws `failure`; the target is as it was.
    void ready();
    // ready() unless done, then renames the contents over the target and syncs the folder (or, where the
    // folder cannot be read, its file system), so that the new file survives a power loss.
    // Throws `failure`; the target is then as it was, unless only the folder's sync failed.
    void commit();
#ifndef _WIN32
    // True when the file is replaced inside the folder whose status is `folderStatus`.
    bool inFolder(const struct stat& folderStatus) const;
    // Makes commit() fail, with the target as it is, when a file has appeared in the target's place since.
    void createOnly();
#endif

    // True, until commit(), when the target is written in place: its bytes cannot be known to be taken
    // before they are, nor taken back.
    bool inPlace() const { return temporary.empty(); }

    // A write that fails because of a file size limit or a closed pipe is then an error that is reported,
    // not a signal that ends the process.
    static void ignoreWriteSignals();

    // While one lives, the signals that end a run from outside (hangup, interrupt, terminate) wait, so that
    // a run that commits two files under one ends before the first or after both, never in between. On
    // Windows, where nothing removes the temporaries on such an end, it holds nothing.
    class endingSignalsHeld {
    public:
        endingSignalsHeld();
        endingSignalsHeld(const endingSignalsHeld&) = delete;
        endingSignalsHeld& operator=(const endingSignalsHeld&) = delete;
        ~endingSignalsHeld();
#ifndef _WIN32
    private:
        sigset_t previous;
#endif
    };

private:
    // Throws `failure`, followed by ": " and reason when there is one.
    [[noreturn]] void fail(const std::string& reason = "") const {
        throw std::runtime_error(reason.empty() ? failureMessage : failureMessage + ": " + reason);
    }

    std::string target;
    std::string temporary;  // empty when the target is written in place
    std::string pending;    // what commit() writes in place
    std::string failureMessage;
#ifndef _WIN32
    // Gives the temporary the target's extended attributes and takes away those it has that the target has
    // not; throws `failure` when one cannot be.
    void keepAttributes() const;
    // Renames the temporary to the target unless that exists; false (errno set) otherwise.
    bool renameWithoutReplacing() const;

    std::string name;  // the target's name in its folder
    int folder = -1;   // the target's folder, opened once
    bool onlyNew = false;
    bool listed = false;  // shares the listing of its folder's temporaries with the other writers there
#endif
    // The temporary's, kept open after the rename for the folder's sync. Its lock stays with the new file
    // until this object goes, so that a run waiting for the old one's lock then waits for the new one.
    int descriptor = -1;
    bool readied = false;
};

}  // namespace zyl_toolsBox
