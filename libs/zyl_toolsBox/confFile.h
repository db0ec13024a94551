#pragma once
// The sectioned key/value store kept in memory: sections of keys with text values.
// Lookups report a missing entry on standard error and fall back to the caller's default.
// Every text lies in one buffer, with a sorted index of small entries into it, so that a store of many keys
// costs little more than their text: a configuration file's own bytes can serve as that buffer.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zyl_toolsBox {

class confFile {
public:
    using keyMap = std::map<std::string, std::string>;

    virtual ~confFile();

    // True when `section` holds `key`, compared exactly; otherwise a "not found" line on stderr.
    bool exists(const std::string& section, const std::string& key) const;
    // The stored value, which may be empty; `defaultValue` after the "not found" line when missing.
    std::string getValue(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // The stored value converted by toInt, 0 when missing; throws toInt's errors for a non-number.
    std::int32_t getInt(const std::string& section, const std::string& key) const;
    // Stores `value` under `section` and `key`, all three trimmed of blankChars, creating what is missing.
    void setValue(const std::string& section, const std::string& key, const std::string& value);

    // The whole store: sections, each with its keys, both ordered by their bytes taken as unsigned.
    std::map<std::string, keyMap> sections() const;
    // Removes every section.
    void clear();

protected:
    // The store as iniFile builds it from a file: the file's bytes become the store's texts, and the
    // sections and keys are added as positions in them.

    // Empties the store and takes `contents` as its texts, with room for `keys` keys; `contents` is left as it
    // was when it is too large for the store.
    void adopt(std::string&& contents, std::size_t keys);
    // The texts that adopt() took.
    std::string_view adopted() const { return texts; }
    // Empties the store and gives back its texts: those that adopt() took while no value was set since.
    std::string release();
    // A section whose name lies between `begin` and `end` of the texts; the keys added next belong to it.
    void addSection(std::size_t begin, std::size_t end);
    // A key of the last section added, with its name and its value at these places of the texts;
    // both are trimmed of blankChars.
    void addKey(std::size_t keyBegin, std::size_t keyEnd, std::size_t valueBegin, std::size_t valueEnd);
    // Takes the keys added since the store was last in order into it: sorted, and of a key given more
    // than once only the last.
    void sortEntries();
    // Calls `visit` with the section, the key and the value of every key, in order.
    void forEachKey(
        const std::function<void(std::string_view section, std::string_view key, std::string_view value)>& visit) const;

private:
    // A text in `texts`.
    struct span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // One key: the section that holds it (an index into `sectionNames`), its name and its value.
    struct entry {
        std::uint32_t section;
        span key;
        span value;
    };

    std::string_view text(span part) const { return std::string_view(texts).substr(part.offset, part.length); }
    std::string_view sectionOf(const entry& item) const { return text(sectionNames[item.section]); }
    // The texts between `begin` and `end`, without blankChars at either end.
    span trimmed(std::size_t begin, std::size_t end) const;
    // The entry of `section` and `key`, or the place where it would go.
    std::vector<entry>::const_iterator find(std::string_view section, std::string_view key) const;

    std::string texts;               // every section name, key and value, wherever they lie in it
    std::vector<span> sectionNames;  // one per section header met, several may name the same section
    std::vector<entry> entries;      // ordered by section name, then key; one per key
};

}  // namespace zyl_toolsBox
