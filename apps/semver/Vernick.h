#pragma once
// The application of Vernick: one run bumps the version of the project in the working directory.
// It loads version.xml, raises the counters, lets the main dialog review them (or accepts them unseen
// in a silent run) and, once the event loop has ended, saves the record and on request writes version.h.

#include <wx/app.h>

#include <memory>

namespace core::semver {
class FolderLock;
}

class Vernick : public wxApp {
public:
    // The whole program: the toolkit's entry, whose status becomes -1 when the exit could not write a file.
    static int run(int argc, char** argv);

    ~Vernick() override;

    // Start-up: logo line, command line, load, increments, then the dialog shown or accepted unseen.
    // False only when SOURCE_DATE_EPOCH is invalid, the command line was rejected, help was asked for or another
    // run kept the folder locked.
    bool OnInit() override;
    // Saves version.xml and, with --release, writes version.h, then lets other runs have the folder;
    // -1 when either write failed, else the base's result.
    int OnExit() override;

private:
    // Sets the five switches from the command line; false when it was rejected or asked for help.
    bool parseCommandLine();

    bool majorSwitch = false;
    bool minorSwitch = false;
    bool patchSwitch = false;
    bool releaseSwitch = false;
    bool silentSwitch = false;
    // Held from before the load to after the last write, so that runs on one folder follow one another.
    std::unique_ptr<core::semver::FolderLock> folderLock;
};

wxDECLARE_APP(Vernick);
