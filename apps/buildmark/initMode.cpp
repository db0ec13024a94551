#include "initMode.h"

#include <iomanip>
#include <iostream>

#include "confLock.h"
#include "zyl_toolsBox/readLine.h"
#include "zyl_toolsBox/toInt.h"

namespace {

const char* const rule = "-------------------------\n";

// A summary line: the label padded so that its colon is in column 20.
std::ostream& label(const char* question) {
    return std::cout << std::left << std::setw(19) << question << ": ";
}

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
    confLock lock(options.confFileName);
    try {
        info = readBuildInfo(options.confFileName);
    } catch (const std::exception&) {
        // No usable file yet: the dialogue starts from the defaults and creates it.
    }
    if (askBuildInfo())
        writeBuildInfo(options.confFileName, info);
    else
        std::cout << "operation aborted !\n";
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
