#include "initMode.h"

#include <iomanip>
#include <iostream>
#include <stdexcept>

#include "zyl_toolsBox/folderLock.h"
#include "zyl_toolsBox/readLine.h"
#include "zyl_toolsBox/toInt.h"

namespace {

const char* const rule = "-------------------------\n";

// The longest answer taken, far beyond any text of the record: input without end (a device, an endless line)
// ends the dialogue there instead of filling the memory.
constexpr std::size_t longestAnswer = std::size_t(16) << 20;

// A summary line: the label padded so that its colon is in column 20.
std::ostream& label(const char* question) { return std::cout << std::left << std::setw(19) << question << ": "; }

}  // namespace

std::string askValue(const std::string& question, const std::string& defaultValue) {
    std::cout << question;
    if (!defaultValue.empty()) std::cout << " [" << defaultValue << "]";
    std::cout << " : " << std::flush;
    std::string line;
    try {
        zyl_toolsBox::readLine(std::cin, line, longestAnswer);
    } catch (const std::length_error&) {
        throw std::runtime_error("Answer too long: more than 16 MiB without a line end");
    }
    return line.empty() ? defaultValue : line;
}

initMode::initMode(const commandOptions& options) {
    std::cout << "Initialization mode\n\n";
    // Read without the lock, which other runs would wait for while the dialogue waits for a person.
    const storedBuildInfo stored = readStoredBuildInfo(options.confFileName);
    info = stored.info;
    if (!askBuildInfo()) {
        std::cout << "operation aborted !\n";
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
    std::cout << "\n\n" << rule << "--- build information ---\n" << rule;
    printBuildInfo();
    std::cout << rule;
    return askValue("Confirm information (O/n)", "n") == "O";
}

void initMode::printBuildInfo() const {
    for (const auto& field : buildInfoFields) {
        if (field.question) label(field.question) << field.valueIn(info) << "\n";
    }
}
