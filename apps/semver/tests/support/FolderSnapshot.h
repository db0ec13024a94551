#pragma once
// What a scratch folder holds at one moment: each file's bytes and time of last change. Two snapshots
// that compare equal show that a run touched no file.

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "ScratchFolder.h"

namespace testsupport {

using FolderSnapshot = std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>;

// Every file of folder by name, with its bytes and its time of last change.
FolderSnapshot snapshotOf(const testsupport::ScratchFolder& folder);

}  // namespace testsupport
