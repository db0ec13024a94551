#pragma once
// The whole contents of a record file, read so that nothing in the file's place can make the reader wait:
// a FIFO would block it until a writer came, a device could feed it without end. What is no regular file
// once links are followed is reported as such and never read.

#include <string>

namespace core::semver {

struct FileContents {
    enum class state {
        missing,     // nothing by that name, or a link that points nowhere
        notRegular,  // a folder, FIFO, device, socket or a loop of links
        unreadable,  // a regular file that may not be read, or whose reading failed
        read,        // bytes holds the whole file
    };

    state found = state::missing;
    std::string bytes;
    std::string reason;  // the system's words for why, when unreadable; no part of what the file holds

    bool operator==(const FileContents& other) const { return found == other.found && bytes == other.bytes; }
    bool operator!=(const FileContents& other) const { return !(*this == other); }
};

// What `name` holds, links followed; only a regular file is opened for reading, and without waiting.
FileContents readFileContents(const std::string& name);

}  // namespace core::semver
