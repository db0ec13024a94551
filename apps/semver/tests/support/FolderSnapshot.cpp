/*
 * Builds the snapshot in a map keyed by name, so comparing two does not depend on listing order.
 */
#include "FolderSnapshot.h"

namespace testsupport {

FolderSnapshot snapshotOf(const ScratchFolder& folder) {
    FolderSnapshot files;
    for (const std::string& name : folder.names()) {
        files[name] = {folder.read(name), std::filesystem::last_write_time(folder.file(name))};
    }
    return files;
}

}  // namespace testsupport
