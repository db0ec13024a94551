/*
 * Checks trim against a table of texts, each with the set of characters to remove.
 */
#include <gtest/gtest.h>

#include "zyl_toolsBox/trim.h"

using zyl_toolsBox::blankChars;
using zyl_toolsBox::trim;

TEST(trim, removesTheSetAtBothEndsOnly) {
    const struct {
        const char* text;
        // The set alone decides: "x" turns "xxaxbxx" into "axb", keeping the inner x, and an empty
        // set removes nothing.
        const char* characters;
        const char* expected;
    } cases[] = {
        {" \t\r\nkey name\r\n\t ", blankChars, "key name"},
        {"a \t b", blankChars, "a \t b"},
        {"value", blankChars, "value"},
        {" \n\r\t \n", blankChars, ""},
        {"", blankChars, ""},
        {"\vx\f", blankChars, "\vx\f"},  // vertical tab and form feed are not blanks here
        {"xxaxbxx", "x", "axb"},
        {"  a  ", "", "  a  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(trim(c.text, c.characters), c.expected);
    }
}
