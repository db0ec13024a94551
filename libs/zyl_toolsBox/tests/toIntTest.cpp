/*
 * Checks toInt with tables of texts: those that give a number, those without digits and those out
 * of range, the last two by exception type and message.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "expectError.h"
#include "zyl_toolsBox/toInt.h"

using zyl_toolsBox::toInt;

TEST(toInt, readsTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"12 (nightly)", 12},
        {" -7", -7},
        {"\t\n 42", 42},
        {"+5", 5},
        {"007", 7},
        {"0x1F", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toInt(c.text), c.expected);
    }
}

TEST(toInt, refusesTextWithoutDigits) {
    // A sign counts only with a digit directly after it.
    for (const char* text : {"", "abc", " ", "+", "-", "+-1", "- 5", "x12"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        expectError<std::invalid_argument>([&] { toInt(text); }, "invalid stoi argument");
    }
}

TEST(toInt, refusesNumbersOutsideThirtyTwoBits) {
    // 4294967296 is 2 to the 32nd and would become 0 if merely cut to 32 bits; the row of nines
    // exceeds 64 bits too.
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999", "4294967296"}) {
        SCOPED_TRACE(text);
        expectError<std::out_of_range>([&] { toInt(text); }, "stoi argument out of range");
    }
}
