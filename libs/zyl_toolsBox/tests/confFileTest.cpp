/*
 * Checks the key/value store on its own, without a file: exact lookup and the message a miss
 * leaves on stderr, conversion to int, trimming on entry, and key order. The lookup and conversion
 * tests read one sample store, while the others fill their own. Stderr is captured around the
 * calls, so a message too many fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "stdioCapture.h"
#include "zyl_toolsBox/confFile.h"

using zyl_toolsBox::confFile;

namespace {

confFile sampleStore() {
    confFile store;
    for (const auto& [key, value] :
         confFile::keyMap{{"companyName", "Zyl"}, {"empty", ""}, {"count", "12"}, {"word", "abc"}})
        store.setValue("buildInformation", key, value);
    // Empty section and key names are stored like others, so a lookup of two empty names must find
    // this value.
    store.setValue("", "", "unnamed");
    return store;
}

}  // namespace

// Names must match byte for byte: another letter case or an extra space is a miss, and the message
// repeats the name as asked. The key "empty" shows that a present empty value wins over the
// fallback.
TEST(confFile, getValueFindsExactNamesAndReportsMisses) {
    const struct {
        const char* section;
        const char* key;
        const char* expected;
        const char* error;
    } cases[] = {
        {"buildInformation", "companyName", "Zyl", ""},
        {"buildInformation", "empty", "", ""},
        {"", "", "unnamed", ""},
        {"buildInformation", "productName", "fallback", "[buildInformation]::productName not found\n"},
        {"BuildInformation", "companyName", "fallback", "[BuildInformation]::companyName not found\n"},
        {"buildInformation ", "companyName", "fallback", "[buildInformation ]::companyName not found\n"},
        {"buildInformation", " companyName", "fallback", "[buildInformation]:: companyName not found\n"},
    };
    const confFile store = sampleStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.section + "]::" + c.key);
        // A new capture for each row keeps one row's message out of the next row's comparison.
        stdioCapture errors(stderr);
        EXPECT_EQ(store.getValue(c.section, c.key, "fallback"), c.expected);
        EXPECT_EQ(errors.text(), c.error);
        // A row without an expected message is one whose key exists, so the error column also
        // gives the answer for exists().
        EXPECT_EQ(store.exists(c.section, c.key), *c.error == '\0');
    }
}

TEST(confFile, getIntConvertsAndDefaultsMissingKeysToZero) {
    const confFile store = sampleStore();
    stdioCapture errors(stderr);
    EXPECT_EQ(store.getInt("buildInformation", "count"), 12);
    EXPECT_EQ(store.getInt("buildInformation", "missing"), 0);
    // One capture spans both calls, so this also shows that the key found was read silently.
    EXPECT_EQ(errors.text(), "[buildInformation]::missing not found\n");
}

// A missing key gives 0, but a present value that is no number must throw, even an empty one, and
// prints nothing.
TEST(confFile, getIntRefusesPresentValuesThatAreNotNumbers) {
    const confFile store = sampleStore();
    for (const char* key : {"empty", "word", "companyName"}) {
        SCOPED_TRACE(key);
        stdioCapture errors(stderr);
        EXPECT_THROW(store.getInt("buildInformation", key), std::invalid_argument);
        EXPECT_EQ(errors.text(), "");
    }
}

TEST(confFile, setValueTrimsAllThreeTextsAndReplaces) {
    confFile store;
    store.setValue(" s\t", "\r\nk ", "  v \n");
    EXPECT_EQ(store.sections(), (std::map<std::string, confFile::keyMap>{{"s", {{"k", "v"}}}}));
    store.setValue("s", "k", "w");
    // The empty key is a separate entry: it leaves "k" alone, whose value "v" was replaced by "w".
    store.setValue("s", "", "");
    EXPECT_EQ(store.sections(), (std::map<std::string, confFile::keyMap>{{"s", {{"", ""}, {"k", "w"}}}}));
}

// The byte \xC3 is 195 unsigned but -61 as a signed char; a signed comparison would put that key
// before "B" (66) instead of last.
TEST(confFile, keysAreOrderedByUnsignedBytes) {
    confFile store;
    for (const char* key : {"b", "\xC3\xA9t\xC3\xA9", "ab", "B", "a", ""}) store.setValue("s", key, "x");
    std::vector<std::string> order;
    const auto sections = store.sections();
    for (const auto& entry : sections.at("s")) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "ab", "b", "\xC3\xA9t\xC3\xA9"}));
}
