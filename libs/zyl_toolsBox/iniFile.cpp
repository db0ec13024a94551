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
// Windows editors start a UTF-8 file with it; it belongs to no line.
const std::string byteOrderMark = "\xEF\xBB\xBF";
}  // namespace

iniFile::~iniFile() = default;

void iniFile::load(const std::string& name) {
    fileName = name;
    sections.clear();
    currentSection.clear();
    std::ifstream in(name);
    if (!in) throw std::runtime_error("Unable to open conf file");
    bool first = true;
    for (std::string line; readLine(in, line); first = false) {
        if (first && line.compare(0, byteOrderMark.size(), byteOrderMark) == 0) line.erase(0, byteOrderMark.size());
        parseLine(line);
    }
    // A folder opens like a file but cannot be read: it is no empty configuration.
    if (in.bad()) {
        sections.clear();
        currentSection.clear();
        throw std::runtime_error("Unable to open conf file");
    }
}

void iniFile::save(const std::string& name) {
    prepare(name)->commit();
}

std::unique_ptr<atomicFile> iniFile::prepare(const std::string& name) {
    fileName = name;
    auto file = std::make_unique<atomicFile>(name, "Unable to create conf file");
    std::ostringstream text;
    bool first = true;
    for (const auto& [section, keys] : sections) {
        if (!first) text << "\n";
        first = false;
        text << "[" << section << "]\n";
        for (const auto& [key, value] : keys) text << key << " = " << value << "\n";
    }
    file->write(text.str());
    return file;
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
