#include "zyl_toolsBox/iniFile.h"

#include <stdexcept>

#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/fileContents.h"

namespace zyl_toolsBox {

namespace {
// Only the first column counts: a line starting with one of these is a comment.
const std::string_view commentChars = "'#~\\%?";
// Windows editors start a UTF-8 file with it; it belongs to no line.
const std::string_view byteOrderMark = "\xEF\xBB\xBF";
// Where the first line end from `from` on is in `text`, or its size when none follows. LF, CR LF and, from
// classic Mac editors, CR alone end a line. A plain scan: find_first_of would look each byte up in the set.
std::size_t lineEndFrom(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (text[at] == '\n' || text[at] == '\r') return at;
    return text.size();
}

// Where the line end at `at` of `text` ends.
std::size_t afterLineEnd(std::string_view text, std::size_t at) {
    return at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
}
}  // namespace

iniFile::~iniFile() = default;

void iniFile::load(const std::string& name) {
    fileName = name;
    clear();
    currentSection.clear();
    fileContents file = readFileContents(name);
    if (file.found != fileContents::state::read) throw std::runtime_error("Unable to open conf file");
    try {
        loadContents(std::move(file.bytes));
    } catch (const std::length_error&) {
        throw std::runtime_error("Unable to open conf file");
    }
}

void iniFile::loadContents(std::string&& contents) {
    currentSection.clear();
    std::size_t lines = 1;
    for (std::size_t at = lineEndFrom(contents, 0); at < contents.size();
         at = lineEndFrom(contents, afterLineEnd(contents, at)))
        ++lines;
    // The bytes become the store's texts: no line is copied.
    adopt(std::move(contents), lines);
    const std::string_view texts = adopted();
    std::size_t begin = texts.substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
    while (begin < texts.size()) {
        const std::size_t end = lineEndFrom(texts, begin);
        parseLine(begin, end);
        begin = end < texts.size() ? afterLineEnd(texts, end) : end;
    }
    sortEntries();
}

std::string iniFile::takeContents() {
    currentSection.clear();
    return release();
}

void iniFile::save(const std::string& name, std::string_view lineEnd) { prepare(name, lineEnd)->commit(); }

std::unique_ptr<atomicFile> iniFile::prepare(const std::string& name, std::string_view lineEnd) {
    fileName = name;
    auto file = std::make_unique<atomicFile>(name, "Unable to create conf file");
    std::string out;
    bool first = true;
    std::string_view previous;
    // The keys come in order, so a section's keys follow one another.
    forEachKey([&](std::string_view section, std::string_view key, std::string_view value) {
        if (first || section != previous) {
            if (!first) out += lineEnd;
            out.append("[").append(section).append("]").append(lineEnd);
            first = false;
            previous = section;
        }
        out.append(key).append(" = ").append(value).append(lineEnd);
    });
    file->write(out);
    return file;
}

void iniFile::parseLine(std::size_t begin, std::size_t end) {
    const std::string_view line = adopted().substr(begin, end - begin);
    if (line.empty() || commentChars.find(line.front()) != std::string_view::npos) return;
    if (line.front() == '[' && line.back() == ']') {
        currentSection.assign(line.substr(1, line.size() - 2));
        addSection(begin + 1, end - 1);
        return;
    }
    if (currentSection.empty()) return;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return;
    addKey(begin, begin + equals, begin + equals + 1, end);
}

}  // namespace zyl_toolsBox
