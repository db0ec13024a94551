#include "zyl_toolsBox/iniFile.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/trim.h"

namespace zyl_toolsBox {

namespace {
// Only the first column counts: a line starting with one of these is a comment.
const std::string_view commentChars = "'#~\\%?";
// Windows editors start a UTF-8 file with it; it belongs to no line.
const std::string_view byteOrderMark = "\xEF\xBB\xBF";
const std::string_view blanks = blankChars;
}  // namespace

iniFile::~iniFile() = default;

void iniFile::load(const std::string& name) {
    fileName = name;
    clear();
    currentSection.clear();
    // Bytes as they are: readLine takes CR LF apart itself, and Windows' text mode would end at a Ctrl-Z.
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("Unable to open conf file");
    // The file's bytes become the store's texts, read into a buffer of their own size: no line is copied.
    std::error_code unknown;
    const auto size = std::filesystem::file_size(name, unknown);
    if (!unknown && size < std::numeric_limits<std::uint32_t>::max()) texts.reserve(size);
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) texts.append(chunk, static_cast<std::size_t>(in.gcount()));
    // A folder opens like a file but cannot be read: it is no empty configuration.
    if (in.bad() || texts.size() > std::numeric_limits<std::uint32_t>::max()) {
        clear();
        throw std::runtime_error("Unable to open conf file");
    }
    std::size_t lines = 1;
    for (const char c : texts) lines += c == '\n';
    entries.reserve(lines);
    std::size_t begin = std::string_view(texts).substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
    while (begin < texts.size()) {
        const std::size_t lineEnd = std::min(texts.find('\n', begin), texts.size());
        // The line feed is no part of the line, and neither is a carriage return before it.
        const std::size_t end = lineEnd > begin && texts[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        parseLine(begin, end);
        begin = lineEnd + 1;
    }
    sortEntries();
}

void iniFile::save(const std::string& name) {
    prepare(name)->commit();
}

std::unique_ptr<atomicFile> iniFile::prepare(const std::string& name) {
    fileName = name;
    auto file = std::make_unique<atomicFile>(name, "Unable to create conf file");
    std::ostringstream out;
    for (auto item = entries.begin(); item != entries.end(); ++item) {
        // The entries are in order, so a section's keys follow one another.
        if (item == entries.begin() || sectionOf(*item) != sectionOf(*(item - 1))) {
            if (item != entries.begin()) out << "\n";
            out << "[" << sectionOf(*item) << "]\n";
        }
        out << text(item->key) << " = " << text(item->value) << "\n";
    }
    file->write(out.str());
    return file;
}

confFile::span iniFile::trimmed(std::size_t begin, std::size_t end) const {
    const std::string_view part = std::string_view(texts).substr(begin, end - begin);
    const std::size_t first = part.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {static_cast<std::uint32_t>(begin), 0};
    const std::size_t last = part.find_last_not_of(blanks);
    return {static_cast<std::uint32_t>(begin + first), static_cast<std::uint32_t>(last - first + 1)};
}

void iniFile::parseLine(std::size_t begin, std::size_t end) {
    const std::string_view line = std::string_view(texts).substr(begin, end - begin);
    if (line.empty() || commentChars.find(line.front()) != std::string_view::npos) return;
    if (line.front() == '[' && line.back() == ']') {
        currentSection.assign(line.substr(1, line.size() - 2));
        sectionNames.push_back(trimmed(begin + 1, end - 1));
        return;
    }
    if (currentSection.empty()) return;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const auto section = static_cast<std::uint32_t>(sectionNames.size() - 1);
    entries.push_back({section, trimmed(begin, begin + equals), trimmed(begin + equals + 1, end)});
}

}  // namespace zyl_toolsBox
