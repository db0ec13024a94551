#include "Program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using testsupport::ScratchFolder;

namespace {

// A folder that outlives every test of the process, readable by everyone.
const ScratchFolder& publicFolder() {
    static const ScratchFolder folder;
    chmod(folder.path().c_str(), 0755);
    return folder;
}

}  // namespace

Program::Program(std::string name, std::string executable, std::vector<std::string> raiseArguments,
                 std::vector<std::string> environment, std::string recordFile, std::string headerFile,
                 std::vector<std::string> companions)
    : name(std::move(name)),
      recordFile(std::move(recordFile)),
      headerFile(std::move(headerFile)),
      executable(std::move(executable)),
      raiseArguments(std::move(raiseArguments)),
      environment(std::move(environment)),
      companions(std::move(companions)) {}

Program::~Program() = default;

void Program::prepareRun() const {}

void Program::writeInitialFiles(const testsupport::ScratchFolder& folder) const {
    folder.write(recordFile, initialRecord);
    folder.write(headerFile, initialHeader);
}

testsupport::Launch Program::launch(const std::string& folder, const RunSettings& settings) const {
    prepareRun();
    // Root may write anything; the permission cases must meet a user that may not.
    const bool dropRoot = settings.unprivileged && geteuid() == 0;
    testsupport::Launch result{{dropRoot ? everyonesCopy() : executable}, folder, environment};
    result.fileSizeLimit = settings.fileSizeLimit;
    result.unprivileged = settings.unprivileged;
    if (settings.killAfter > 0) result.timeLimit = std::chrono::duration<double>(settings.killAfter);
    const std::vector<std::string>& own = settings.arguments.empty() ? raiseArguments : settings.arguments;
    result.args.insert(result.args.end(), own.begin(), own.end());
    return result;
}

const std::string& Program::everyonesCopy() const {
    // The build tree may be out of an ordinary user's reach (say, under /root).
    if (copy.empty()) {
        // The copy keeps its place relative to its companions: both under one folder, as in the build tree.
        const std::filesystem::path root = std::filesystem::path(executable).parent_path().parent_path();
        const auto place = [&](const std::string& file) {
            const std::string placed = publicFolder().file(std::filesystem::relative(file, root).string());
            std::filesystem::create_directories(std::filesystem::path(placed).parent_path());
            std::filesystem::copy_file(file, placed, std::filesystem::copy_options::overwrite_existing);
            chmod(std::filesystem::path(placed).parent_path().c_str(), 0755);
            return placed;
        };
        copy = place(executable);
        chmod(copy.c_str(), 0755);
        for (const std::string& companion : companions) place(companion);
    }
    return copy;
}
