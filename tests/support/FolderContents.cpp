/*
 * Takes a snapshot of a folder tree as a map from relative path to a description, which for a
 * regular file includes all its bytes. holdsTemporary takes such a snapshot and looks only at the
 * names.
 */
#include "FolderContents.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

FolderContents contentsOf(const std::string& folder, FileTimes times) {
    namespace fs = std::filesystem;
    FolderContents contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // Links come first because the later questions follow them: a link to a folder would
        // otherwise be recorded as a folder.
        if (entry.is_symlink()) {
            contents[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            contents[name] = "folder";
        } else if (!entry.is_regular_file()) {
            // Reading a FIFO or a device would wait for a writer or never end.
            contents[name] = entry.is_fifo() ? "fifo" : entry.is_character_file() ? "character device" : "special";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // The time is a raw tick count, good for comparing two snapshots but not for reading
            // as a date.
            const std::string changed =
                times == FileTimes::compared
                    ? " changed at " + std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count())
                    : "";
            contents[name] = "file" + changed + ": " + bytes.str();
        }
    }
    return contents;
}

bool holdsTemporary(const std::string& folder) {
    for (const auto& [name, content] : contentsOf(folder))
        if (name[0] == '.') return true;
    return false;
}

}  // namespace testsupport
