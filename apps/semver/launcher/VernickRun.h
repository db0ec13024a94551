#pragma once
// One run of Vernick apart from its dialog: the command line, the folder's lock, the load, this run's
// increments, and at the end the save and the header. The dialog, when the run builds one, sits between
// start() and finish().

#include <atomic>
#include <chrono>
#include <memory>

#include "DialogSession.h"
#include "launcher/CommandLine.h"

namespace core::semver {
class FolderLock;
}

class VernickRun : public DialogSession {
public:
    // The whole program: logo line, command line, then the run; its exit status (0, or -1 for any failure).
    static int main(int argc, char** argv);

    // lockPatience: how long start() waits for another run on the folder before it gives up; long enough for a
    // parallel build's silent runs to queue behind one another, bounded for a dialog that someone left open.
    explicit VernickRun(const CommandLine& switches, std::chrono::milliseconds lockPatience = std::chrono::seconds(60));
    virtual ~VernickRun();

    // Takes the folder, loads version.xml and raises the counters. False, after one line on stderr and with no
    // file written, when another run keeps the folder, version.xml is no regular file, or a counter to raise is
    // already at its largest value.
    bool start();
    // False only for a silent run whose version.xml loaded: its values are accepted without being shown.
    bool needsDialog() const;
    // The values as loaded, before this run's increments: what a dialog that is not accepted puts back.
    const core::semver::VersionData& loadedValues() const override { return loaded; }
    // The version record singleton's values.
    core::semver::VersionData& record() override;
    // The display's watch stands down.
    void shown() override;
    // Saves version.xml and, with --release, writes version.h, then lets other runs have the folder;
    // -1 when either write failed, else 0.
    int finish() override;
    [[noreturn]] void displayLost(const char* how) override;

private:
    const CommandLine switches;
    const std::chrono::milliseconds lockPatience;
    core::semver::VersionData loaded;
    // Held from before the load to after the last write, so that runs on one folder follow one another.
    std::unique_ptr<core::semver::FolderLock> folderLock;
    // finish()'s status once it has run; until then the run has written nothing.
    static constexpr int notFinished = 1;
    std::atomic<int> finished{notFinished};
};
