#include "zyl_toolsBox/iniFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/readLine.h"

namespace zyl_toolsBox {

namespace {
// Only the first column counts: a line starting with one of these is a comment.
const std::string commentChars = "'#~\\%?";
}  // namespace

iniFile::~iniFile() = default;

void iniFile::load(const std::string& name) {
    fileName = name;
    sections.clear();
    currentSection.clear();
    // Bytes as they are: readLine takes CR LF apart itself, and Windows' text mode would end at a Ctrl-Z.
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("Unable to open conf file");
    for (std::string line; readLine(in, line);) parseLine(line);
    // A folder opens like a file but cannot be read: it is no empty configuration.
    if (in.bad()) {
        sections.clear();
        currentSection.clear();
        throw std::runtime_error("Unable to open conf file");
    }
}

void iniFile::save(const std::string& name) {
    fileName = name;
    atomicFile file(name, "Unable to create conf file");
    std::ostringstream text;
    bool first = true;
    for (const auto& [section, keys] : sections) {
        if (!first) text << "\n";
        first = false;
        text << "[" << section << "]\n";
        for (const auto& [key, value] : keys) text << key << " = " << value << "\n";
    }
    file.commit(text.str());
}

void iniFile::parseLine(const std::string& line) {
    if (line.empty() || commentChars.find(line.front()) != std::string::npos) return;
    if (line.front() == '[' && line.back() == ']') {
        currentSection = line.substr(1, line.size() - 2);
        return;
    }
    if (currentSection.empty()) return;
    const auto equals = line.find('=');
    if (equals == std::string::npos) return;
    setValue(currentSection, line.substr(0, equals), line.substr(equals + 1));
}

}  // namespace zyl_toolsBox
