// Any bytes as a configuration file: the load keeps only trimmed entries, every lookup answers from
// them, and what the format can express comes back unchanged from a save and a second load.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzCheck.h"
#include "ScratchFolder.h"
#include "silencedStream.h"
#include "zyl_toolsBox/iniFile.h"
#include "zyl_toolsBox/trim.h"

using zyl_toolsBox::iniFile;

namespace {

bool trimmed(const std::string& text) { return zyl_toolsBox::trim(text, zyl_toolsBox::blankChars) == text; }

// The file has no escapes: a key line that starts with a comment character, or with "[" and ends
// with "]", reads back as a comment or a section header, and a section without a name holds nothing.
bool expressible(const std::string& section, const std::string& key, const std::string& value) {
    if (section.empty()) return false;
    if (key.empty()) return true;
    const bool asComment = std::string_view("'#~\\%?").find(key.front()) != std::string_view::npos;
    const bool asHeader = key.front() == '[' && !value.empty() && value.back() == ']';
    return !asComment && !asHeader;
}

void checkInt(const iniFile& file, const std::string& section, const std::string& key) {
    try {
        (void)file.getInt(section, key);
    } catch (const std::invalid_argument& error) {
        fuzzCheck(std::string(error.what()) == "invalid stoi argument", "a value without digits fails as such");
    } catch (const std::out_of_range& error) {
        fuzzCheck(std::string(error.what()) == "stoi argument out of range", "a value out of range fails as such");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const testsupport::ScratchFolder folder;
    folder.write("input.conf", std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string input = folder.file("input.conf");

    iniFile loaded;
    loaded.load(input);
    bool allExpressible = true;
    const auto store = loaded.sections();
    for (const auto& [section, keys] : store) {
        fuzzCheck(!keys.empty(), "only sections that hold a key are stored");
        fuzzCheck(trimmed(section), "section names are stored trimmed");
        for (const auto& [key, value] : keys) {
            fuzzCheck(trimmed(key) && trimmed(value), "keys and values are stored trimmed");
            fuzzCheck(key.find('=') == std::string::npos, "a key ends at the first equals sign");
            fuzzCheck(loaded.getValue(section, key, "\n") == value, "a stored key answers with its value");
            checkInt(loaded, section, key);
            allExpressible = allExpressible && expressible(section, key, value);
        }
        std::string missing;
        {
            const silencedStdio quiet(stderr);
            missing = loaded.getValue(section, "\n", "default");
        }
        fuzzCheck(missing == "default", "a missing key answers with the default");
    }

    const std::string copy = folder.file("saved.conf");
    loaded.save(copy);
    iniFile reloaded;
    reloaded.load(copy);
    if (allExpressible) fuzzCheck(reloaded.sections() == store, "a store saved and loaded again is unchanged");
    return 0;
}
