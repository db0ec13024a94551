#pragma once
// Replaces a file's whole content so that readers see the old bytes or the new ones, never a mix.
// The bytes go to a hidden temporary file beside the target, reach the disk, and are then renamed over it.

#include <string>
#include <string_view>

namespace core::semver {

class AtomicFile {
public:
    // fileName: the file to create or replace; a symbolic link is followed to the file it names.
    explicit AtomicFile(std::string fileName);
    virtual ~AtomicFile();

    // Makes content the file's whole content, keeping an existing file's mode and (for root) owner.
    // False when that failed: a target the user may not write, an unwritable folder, a write error;
    // the old file is then as it was and no temporary file is left.
    bool replace(std::string_view content) const;

private:
    std::string fileName;
};

}  // namespace core::semver
