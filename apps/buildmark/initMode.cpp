#include "initMode.h"

#include <stdexcept>

#include "zyl_toolsBox/folderLock.h"
#include "zyl_toolsBox/console.h"
#include "zyl_toolsBox/toInt.h"

namespace {

const char* const rule = "-------------------------\n";

// The longest answer taken, far beyond any text of the record: input without end (a device, an endless line)
// ends the dialogue there instead of filling the memory.
constexpr std::size_t longestAnswer = std::size_t(16) << 20;

// The answers, read as the configuration is: LF, CR LF and a lone CR end a line alike.
zyl_toolsBox::lineReader answers(stdin);

}  // namespace

std::string askValue(const std::string& question, const std::string& defaultValue) {
    if (defaultValue.empty())
        zyl_toolsBox::printOut({question, " : "});
    else
        zyl_toolsBox::printOut({question, " [", defaultValue, "] : "});
    zyl_toolsBox::flushOut();
    std::string line;
    try {
        answers.read(line, longestAnswer);
    } catch (const std::length_error&) {
        throw std::runtime_error("Answer too long: more than 16 MiB without a line end");
    }
    return line.empty() ? defaultValue : line;
}

initMode::initMode(const commandOptions& options) {
    zyl_toolsBox::printOut({"Initialization mode\n\n"});
    // Read without the lock, which other runs would wait for while the dialogue waits for a person.
    const storedBuildInfo stored = readStoredBuildInfo(options.confFileName);
    info = stored.info;
    if (!askBuildInfo()) {
        zyl_toolsBox::printOut({"operation aborted !\n"});
        return;
    }
    zyl_toolsBox::folderLock lock(options.confFileName);
    // The answers were given for the file as it was read; a run meanwhile would lose its work to them.
    if (!stored.unchanged(options.confFileName))
        throw std::runtime_error("The configuration changed while you were editing it");
    auto file = prepareBuildInfo(options.confFileName, info, stored.lineEnd());
    file->ready();
    keepBeforeReplacing(options.confFileName, stored);
    // A file that could not be read was moved aside with its permissions, which the record written for it
    // would take over: written again now that the name is free, it is a new file that later runs can read. The
    // first write has shown that it can be written before anything was moved.
    if (stored.found == storedBuildInfo::state::unreadable) {
        file.reset();
        file = prepareBuildInfo(options.confFileName, info, stored.lineEnd());
        file->ready();
    }
    lock.confirm(*file);
    file->commit();
}

initMode::~initMode() = default;

bool initMode::askBuildInfo() {
    for (const auto& field : buildInfoFields) {
        if (!field.question) continue;
        const std::string answer = askValue(field.question, field.valueIn(info));
        if (field.text)
            info.*field.text = answer;
        else
            info.*field.number = zyl_toolsBox::toInt(answer);
    }
    zyl_toolsBox::printOut({"\n\n", rule, "--- build information ---\n", rule});
    printBuildInfo();
    zyl_toolsBox::printOut({rule});
    return askValue("Confirm information (O/n)", "n") == "O";
}

void initMode::printBuildInfo() const {
    for (const auto& field : buildInfoFields) {
        // The label padded so that its colon is in column 20.
        if (field.question)
            zyl_toolsBox::printOut({zyl_toolsBox::leftAligned(field.question, 19), ": ", field.valueIn(info), "\n"});
    }
}
