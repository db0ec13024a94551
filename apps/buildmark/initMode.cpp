#include "initMode.h"

#include <iomanip>
#include <iostream>
#include <stdexcept>

#include "confLock.h"
#include "zyl_toolsBox/readLine.h"
#include "zyl_toolsBox/toInt.h"

namespace {

const char* const rule = "-------------------------\n";

// A summary line: the label padded so that its colon is in column 20.
std::ostream& label(const char* question) { return std::cout << std::left << std::setw(19) << question << ": "; }

}  // namespace

std::string askValue(const std::string& question, const std::string& defaultValue) {
    std::cout << question;
    if (!defaultValue.empty()) std::cout << " [" << defaultValue << "]";
    std::cout << " : " << std::flush;
    std::string line;
    zyl_toolsBox::readLine(std::cin, line);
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
    confLock lock(options.confFileName);
    // The answers were given for the file as it was read; a run meanwhile would lose its work to them.
    if (!stored.unchanged(options.confFileName))
        throw std::runtime_error("The configuration changed while you were editing it");
    const auto file = prepareBuildInfo(options.confFileName, info, stored.lineEnd());
    keepBeforeReplacing(options.confFileName, stored);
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
