/*
 * Keeps sectioned key/value text as one character buffer plus a sorted vector of small entries
 * that hold offsets into it. There are two ways in: setValue() appends the trimmed texts and
 * inserts the entry at its sorted place, while a bulk load runs adopt(), then addSection() and
 * addKey() in file order, then sortEntries(). Lookups go through a binary search in find(), so
 * after a bulk load they are reliable only once sortEntries() has run. Offsets rather than
 * pointers let the buffer grow without touching existing entries.
 */
#include "zyl_toolsBox/confFile.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "zyl_toolsBox/console.h"
#include "zyl_toolsBox/toInt.h"
#include "zyl_toolsBox/trim.h"

namespace zyl_toolsBox {

confFile::~confFile() = default;

bool confFile::exists(const std::string& section, const std::string& key) const {
    const auto found = find(section, key);
    // find() gives the first entry not before the wanted one, which may be a neighbour or the end,
    // so both names are compared again.
    if (found != entries.end() && sectionOf(*found) == section && text(found->key) == key) return true;
    printError({"[", section, "]::", key, " not found\n"});
    return false;
}

std::string confFile::getValue(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const {
    // The second search cannot miss, since nothing changes the store after exists() has found the
    // key.
    return exists(section, key) ? std::string(text(find(section, key)->value)) : defaultValue;
}

std::int32_t confFile::getInt(const std::string& section, const std::string& key) const {
    // A key stored with an empty value passes that empty text to toInt; "0" stands in only for a
    // missing key.
    return toInt(getValue(section, key, "0"));
}

void confFile::setValue(const std::string& section, const std::string& key, const std::string& value) {
    const std::string name = trim(section, blankChars);
    const std::string keyName = trim(key, blankChars);
    const std::string valueText = trim(value, blankChars);
    // Appends a text and returns its span, checking first that every offset still fits 32 bits.
    const auto stored = [this](const std::string& part) {
        if (texts.size() + part.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("the store holds 4 GiB of text at most");
        const span where{static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(part.size())};
        texts += part;
        return where;
    };
    const auto place = entries.begin() + (find(name, keyName) - entries.cbegin());
    if (place != entries.end() && sectionOf(*place) == name && text(place->key) == keyName) {
        // The old value's bytes stay in the buffer, unreferenced, until the store is emptied.
        place->value = stored(valueText);
        return;
    }
    const std::size_t index = static_cast<std::size_t>(place - entries.begin());
    // Each new key adds its own section name, even for a known section, so sections must be
    // compared by text, never by index.
    sectionNames.push_back(stored(name));
    const entry added{static_cast<std::uint32_t>(sectionNames.size() - 1), stored(keyName), stored(valueText)};
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), added);
}

std::map<std::string, confFile::keyMap> confFile::sections() const {
    std::map<std::string, keyMap> all;
    for (const entry& item : entries) all[std::string(sectionOf(item))][std::string(text(item.key))] = text(item.value);
    return all;
}

void confFile::clear() {
    // Fresh objects give the memory back, where the containers' own clear() would usually keep
    // their capacity.
    texts = std::string();
    sectionNames = std::vector<span>();
    entries = std::vector<entry>();
}

void confFile::adopt(std::string&& contents, std::size_t keys) {
    clear();
    if (contents.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the store holds 4 GiB of text at most");
    texts = std::move(contents);
    entries.reserve(keys);
}

std::string confFile::release() {
    std::string taken = std::move(texts);
    // The spans would otherwise point into text that has been moved away.
    clear();
    return taken;
}

void confFile::addSection(std::size_t begin, std::size_t end) { sectionNames.push_back(trimmed(begin, end)); }

void confFile::addKey(std::size_t keyBegin, std::size_t keyEnd, std::size_t valueBegin, std::size_t valueEnd) {
    // Needs an addSection() since the store was last emptied; with no section the index would wrap
    // round.
    const auto section = static_cast<std::uint32_t>(sectionNames.size() - 1);
    entries.push_back({section, trimmed(keyBegin, keyEnd), trimmed(valueBegin, valueEnd)});
}

void confFile::forEachKey(
    const std::function<void(std::string_view section, std::string_view key, std::string_view value)>& visit) const {
    // The views point into the buffer, so a visitor that keeps a text must copy it.
    for (const entry& item : entries) visit(sectionOf(item), text(item.key), text(item.value));
}

// With blanks at 10, 11 and 14 around two characters, begin 10 and end 15 give first 2 and last 3,
// hence offset 12 and length 2. Nothing but blanks gives an empty span at begin.
confFile::span confFile::trimmed(std::size_t begin, std::size_t end) const {
    const std::string_view part = std::string_view(texts).substr(begin, end - begin);
    const std::size_t first = part.find_first_not_of(blankChars);
    if (first == std::string_view::npos) return {static_cast<std::uint32_t>(begin), 0};
    const std::size_t last = part.find_last_not_of(blankChars);
    return {static_cast<std::uint32_t>(begin + first), static_cast<std::uint32_t>(last - first + 1)};
}

void confFile::sortEntries() {
    // Sections by name first, few as they are, so that ordering the keys mostly compares numbers.
    std::vector<std::uint32_t> byName(sectionNames.size());
    for (std::uint32_t i = 0; i < byName.size(); ++i) byName[i] = i;
    std::stable_sort(byName.begin(), byName.end(), [this](std::uint32_t a, std::uint32_t b) {
        return text(sectionNames[a]) < text(sectionNames[b]);
    });
    // Equal names share a rank: sections b, a, b get ranks 1, 0, 1, so keys from both b headers
    // sort together.
    std::vector<std::uint32_t> rank(sectionNames.size());
    for (std::size_t i = 0; i < byName.size(); ++i) {
        const bool sameName = i > 0 && text(sectionNames[byName[i]]) == text(sectionNames[byName[i - 1]]);
        rank[byName[i]] = sameName ? rank[byName[i - 1]] : static_cast<std::uint32_t>(i);
    }
    // Of equal names the later one in the texts wins, as a later line replaces an earlier one.
    const auto before = [this, &rank](const entry& a, const entry& b) {
        if (rank[a.section] != rank[b.section]) return rank[a.section] < rank[b.section];
        if (const int byKey = text(a.key).compare(text(b.key))) return byKey < 0;
        return a.key.offset < b.key.offset;
    };
    // A file is mostly runs of keys in order (a saved file is one run): merging the runs takes little time
    // and, for few runs, little memory.
    std::vector<std::size_t> runStarts{0};
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (before(entries[i], entries[i - 1])) runStarts.push_back(i);
    // Each pass merges neighbouring pairs, an odd last run being carried over: five runs become
    // three, two, then one.
    while (runStarts.size() > 1) {
        std::vector<std::size_t> merged;
        for (std::size_t run = 0; run < runStarts.size(); run += 2) {
            merged.push_back(runStarts[run]);
            if (run + 1 == runStarts.size()) break;
            const std::size_t end = run + 2 < runStarts.size() ? runStarts[run + 2] : entries.size();
            std::inplace_merge(entries.begin() + static_cast<std::ptrdiff_t>(runStarts[run]),
                               entries.begin() + static_cast<std::ptrdiff_t>(runStarts[run + 1]),
                               entries.begin() + static_cast<std::ptrdiff_t>(end), before);
        }
        runStarts.swap(merged);
    }
    // Duplicates are now adjacent with the latest last, so an entry is dropped when its successor
    // has the same name: a, a, b keeps the second a and b.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool replacedLater = i + 1 < entries.size() && rank[entries[i].section] == rank[entries[i + 1].section] &&
                                   text(entries[i].key) == text(entries[i + 1].key);
        if (!replacedLater) entries[kept++] = entries[i];
    }
    entries.resize(kept);
}

std::vector<confFile::entry>::const_iterator confFile::find(std::string_view section, std::string_view key) const {
    // string_view compares bytes as unsigned, a prefix first: the order of the saved file.
    return std::lower_bound(entries.begin(), entries.end(), std::make_pair(section, key),
                            [this](const entry& item, const std::pair<std::string_view, std::string_view>& name) {
                                if (const int bySection = sectionOf(item).compare(name.first)) return bySection < 0;
                                return text(item.key) < name.second;
                            });
}

}  // namespace zyl_toolsBox
