#pragma once
// The replacement of a file's whole contents that never leaves it half-written.
// The new contents go to a temporary file beside the target, reach the disk, and are then renamed over it.

#include <string>

namespace zyl_toolsBox {

class atomicFile {
public:
    // Creates the temporary beside the file that `name` points to. Throws std::runtime_error `failure`
    // when that file exists but may not be written, or when the temporary cannot be created.
    atomicFile(const std::string& name, std::string failure);
    atomicFile(const atomicFile&) = delete;
    atomicFile& operator=(const atomicFile&) = delete;
    // Removes the temporary unless commit() has renamed it.
    virtual ~atomicFile();

    // Writes `contents`, flushes them to disk and renames them over the target, which keeps its
    // permissions (a new file gets 0666 less the umask). Throws std::runtime_error `failure`.
    void commit(const std::string& contents);

private:
    [[noreturn]] void fail();

    std::string target;
    std::string temporary;
    std::string failureMessage;
    int descriptor = -1;
};

}  // namespace zyl_toolsBox
