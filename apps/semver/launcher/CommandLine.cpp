#include "launcher/CommandLine.h"

#include <cctype>
#include <clocale>

#include "launcher/ConsoleOutput.h"

namespace {

struct Switch {
    char shortName;
    const char* longName;
    const char* description;
    bool CommandLine::*member;  // null for help
};

const Switch switches[] = {
    {'h', "help", "displays help on the command line parameters", nullptr},
    {'M', "major", "increases major version", &CommandLine::majorSwitch},
    {'m', "minor", "increases minor version", &CommandLine::minorSwitch},
    {'p', "patch", "increases patch version", &CommandLine::patchSwitch},
    {'r', "release", "creates new header file", &CommandLine::releaseSwitch},
    {'s', "silent", "doesn't display GUI", &CommandLine::silentSwitch},
};

const Switch* byShortName(char name) {
    for (const Switch& entry : switches)
        if (entry.shortName == name) return &entry;
    return nullptr;
}

const Switch* byLongName(const std::string& name) {
    for (const Switch& entry : switches)
        if (name == entry.longName) return &entry;
    return nullptr;
}

// True when c is a letter or a digit in the encoding of the user's environment. Only the complaint about a
// rejected switch asks, and the run ends after it: the environment's locale is loaded for a byte beyond ASCII
// alone, so that no other run pays for it.
bool alphanumeric(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) std::setlocale(LC_CTYPE, "");
    return std::isalnum(byte) != 0;
}

// The program's name as the usage shows it: "Vernick" on Windows too, without folder or ".exe".
std::string baseName(const char* path) {
    std::string name = path ? path : "Vernick";
#ifdef _WIN32
    name = name.substr(name.find_last_of("/\\") + 1);
    const std::size_t stem = name.size() >= 4 ? name.size() - 4 : 0;
    std::string suffix = name.substr(stem);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".exe" ? name.substr(0, stem) : name;
#else
    return name.substr(name.rfind('/') + 1);
#endif
}

}  // namespace

std::string CommandLine::usage(const std::string& programName) {
    std::string text = "Usage: " + programName;
    std::size_t width = 0;
    for (const Switch& entry : switches) {
        text += std::string(" [-") + entry.shortName + "]";
        width = std::max(width, std::string(entry.longName).size());
    }
    text += "\n";
    for (const Switch& entry : switches) {
        const std::string longName = entry.longName;
        text += std::string("  -") + entry.shortName + ", --" + longName + std::string(width - longName.size(), ' ') +
                "\t" + entry.description + "\n";
    }
    return text;
}

// The switches may be bundled (-sr). Anything else is a parameter, which none is: "--" too, since the usage
// lists no end of the switches.
bool CommandLine::parse(int argc, const char* const* argv) {
    *this = CommandLine();
    std::string error;
    bool help = false;
    for (int index = 1; index < argc && !help && error.empty(); ++index) {
        const std::string arg = argv[index];
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            error = "Unexpected parameter '" + arg + "'";
        } else if (arg[1] == '-') {
            const std::string name = arg.substr(2, arg.find('=') - 2);
            const Switch* found = byLongName(name);
            if (!found) {
                error = "Unknown long option '" + name + "'";
            } else if (name.size() + 2 != arg.size()) {
                error = "Unexpected characters following option '" + name + "'.";
            } else if (!found->member) {
                help = true;
            } else {
                this->*found->member = true;
            }
        } else {
            for (std::size_t at = 1; at < arg.size() && !help && error.empty(); ++at) {
                const Switch* found = byShortName(arg[at]);
                if (found && !found->member) {
                    help = true;
                } else if (found) {
                    this->*found->member = true;
                } else if (alphanumeric(arg[at])) {
                    error = "Unknown option '" + arg.substr(at) + "'";
                } else {
                    error = std::string("Unexpected characters following option '") + arg[at - 1] + "'.";
                }
            }
        }
    }
    if (!help && error.empty()) return true;
    ConsoleOutput::showUsage(usage(baseName(argc > 0 ? argv[0] : nullptr)) + (error.empty() ? "" : error + "\n"));
    return false;
}
