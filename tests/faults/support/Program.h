#pragma once
// One of the two programs as the fault tests run it: the run that raises its counter, the record file that
// keeps the counter and the header made of it, and exact checks that tell a file the program wrote from a
// damaged one. The tests drive Buildmark and Vernick alike through it.

#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchFolder.h"

// How one run starts, besides its working directory.
struct RunSettings {
    std::vector<std::string> arguments;  // empty for those of a run that raises the counter
    long fileSizeLimit = -1;             // bytes a file may grow to; negative for no limit
    bool unprivileged = false;           // when the tests run as root: run as the user nobody
    double killAfter = 0;                // seconds after which SIGKILL ends the run; 0 for the usual limit
};

class Program {
public:
    virtual ~Program();

    // The launch of one run in folder.
    testsupport::Launch launch(const std::string& folder, const RunSettings& settings = {}) const;
    // Writes the record and the header every test starts from into folder.
    void writeInitialFiles(const testsupport::ScratchFolder& folder) const;

    // The counter a record holds when its bytes are exactly as the program writes them; none otherwise.
    virtual std::optional<long long> recordCounter(const std::string& record) const = 0;
    // The counter a header carries when its bytes are exactly as the program writes them; none otherwise.
    virtual std::optional<long long> headerCounter(const std::string& header) const = 0;

    const std::string name;        // as test names show it
    const std::string recordFile;  // the files' names in the working directory
    const std::string headerFile;
    // The record every test starts from, its counter, and the header the program writes for it.
    std::string initialRecord;
    long long initialCounter = 0;
    std::string initialHeader;

protected:
    // companions: files that the executable loads from beside itself, which a copy of it needs beside it too.
    Program(std::string name, std::string executable, std::vector<std::string> raiseArguments,
            std::vector<std::string> environment, std::string recordFile, std::string headerFile,
            std::vector<std::string> companions = {});
    // Whatever the program needs around it before a run starts, such as a display.
    virtual void prepareRun() const;

    testsupport::ScratchFolder workspace;  // where the checks write their files

private:
    // The executable, copied once where every user may run it.
    const std::string& everyonesCopy() const;

    const std::string executable;
    const std::vector<std::string> raiseArguments;
    const std::vector<std::string> environment;
    const std::vector<std::string> companions;
    mutable std::string copy;
};
