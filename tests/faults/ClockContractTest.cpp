// The two programs keep build clocks of their own, and both keep one contract: each case below runs against
// both, with the one rule where they part: the largest SOURCE_DATE_EPOCH each takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "zyl_toolsBox/buildClock.h"
#include "core/BuildClock.h"

namespace {

// The last second of the year INT_MAX, the last whose year strftime prints right.
constexpr std::int64_t lastShownSecond = 67767976233532799;

// One program's clock, read once with the environment as it stands: its time and that time's calendar, or
// the message it refuses the environment with.
struct Reading {
    std::int64_t seconds = 0;
    std::optional<std::tm> calendar;  // empty when the calendar cannot hold the time
    std::string refusal;
};

template <class Clock>
Reading read(std::int64_t shown) {
    Reading reading;
    try {
        const Clock clock;
        reading.seconds = clock.now();
        std::tm calendar{};
        if (clock.calendar(shown, calendar)) reading.calendar = calendar;
    } catch (const std::invalid_argument& error) {
        reading.refusal = error.what();
    }
    return reading;
}

struct Clock {
    const char* name;
    Reading (*read)(std::int64_t shown);
    std::int64_t largest;  // the largest SOURCE_DATE_EPOCH it takes
};

const Clock clocks[] = {{"Buildmark", read<zyl_toolsBox::buildClock>, lastShownSecond},
                        {"Vernick", read<core::semver::BuildClock>, std::numeric_limits<std::time_t>::max()}};

// Sets, or with null unsets, an environment variable for as long as it lives; TZ takes effect at once.
class Variable {
public:
    Variable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        value ? setenv(name, value, 1) : unsetenv(name);
        tzset();
    }
    ~Variable() {
        previous ? setenv(name, previous->c_str(), 1) : unsetenv(name);
        tzset();
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

struct Case {
    const char* name;
    std::function<void(const Clock& clock)> run;
};

void expectRefused(const Clock& clock, const std::string& value) {
    SCOPED_TRACE(value);
    const Variable epoch("SOURCE_DATE_EPOCH", value.c_str());
    const std::string refusal = clock.read(0).refusal;
    EXPECT_NE(refusal.find("SOURCE_DATE_EPOCH \"" + value + "\""), std::string::npos) << refusal;
}

const Case cases[] = {
    {"unset, the system clock tells the time in the local zone",
     [](const Clock& clock) {
         const Variable epoch("SOURCE_DATE_EPOCH", nullptr);
         const Variable zone("TZ", "EAST-5");
         const auto before = static_cast<std::int64_t>(std::time(nullptr));
         const Reading reading = clock.read(0);
         EXPECT_EQ(reading.refusal, "");
         EXPECT_GE(reading.seconds, before);
         EXPECT_LE(reading.seconds, static_cast<std::int64_t>(std::time(nullptr)));
         ASSERT_TRUE(reading.calendar);
         EXPECT_EQ(reading.calendar->tm_hour, 5);
     }},
    {"empty, the system clock tells the time",
     [](const Clock& clock) {
         const Variable epoch("SOURCE_DATE_EPOCH", "");
         const auto before = static_cast<std::int64_t>(std::time(nullptr));
         const Reading reading = clock.read(0);
         EXPECT_EQ(reading.refusal, "");
         EXPECT_GE(reading.seconds, before);
     }},
    {"set, its time is fixed and shown in UTC whatever the zone",
     [](const Clock& clock) {
         const Variable epoch("SOURCE_DATE_EPOCH", "1700000000");
         const Variable zone("TZ", "EAST-5");
         const Reading reading = clock.read(1700000000);
         EXPECT_EQ(reading.refusal, "");
         EXPECT_EQ(reading.seconds, 1700000000);
         ASSERT_TRUE(reading.calendar);
         char text[32];
         EXPECT_EQ(std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &*reading.calendar)),
                   "2023-11-14 22:13:20");
     }},
    {"at its limits: 0, and the largest it takes",
     [](const Clock& clock) {
         for (const std::int64_t limit : {std::int64_t{0}, clock.largest}) {
             const std::string value = std::to_string(limit);
             SCOPED_TRACE(value);
             const Variable epoch("SOURCE_DATE_EPOCH", value.c_str());
             const Reading reading = clock.read(0);
             EXPECT_EQ(reading.refusal, "");
             EXPECT_EQ(reading.seconds, limit);
             ASSERT_TRUE(reading.calendar);
             EXPECT_EQ(reading.calendar->tm_year, 70);
             EXPECT_EQ(reading.calendar->tm_hour, 0);
         }
         expectRefused(clock, std::to_string(static_cast<std::uint64_t>(clock.largest) + 1));
     }},
    {"refuses what is not decimal digits, naming the variable and its value",
     [](const Clock& clock) {
         for (const char* value : {"-1", "+1", " 1", "1 ", "1.5", "0x10", "12abc", "abc"}) expectRefused(clock, value);
     }},
    {"shows the value on one plain line: quotes, backslashes and what is no printable ASCII escaped",
     [](const Clock& clock) {
         const struct {
             const char* value;
             const char* shown;
         } values[] = {
             {"1700000000\n", "1700000000\\n"},
             {"17\r\n00", "17\\r\\n00"},
             {"\t1", "\\t1"},
             {"\x1b[2J1\x7f", "\\033[2J1\\177"},
             // Three octal digits each, so that a digit after an escaped byte cannot be read as part of it.
             {"\0017a", "\\0017a"},
             {"1\"2\\", "1\\\"2\\\\"},
             // UTF-8 too: an Arabic-Indic digit one, which is no decimal digit here, and a line separator.
             {"\xd9\xa1", "\\331\\241"},
             {"caf\xc3\xa9 \xe2\x80\xa8", "caf\\303\\251 \\342\\200\\250"},
         };
         for (const auto& value : values) {
             SCOPED_TRACE(value.shown);
             const Variable epoch("SOURCE_DATE_EPOCH", value.value);
             const std::string refusal = clock.read(0).refusal;
             EXPECT_NE(refusal.find(std::string("SOURCE_DATE_EPOCH \"") + value.shown + "\": "), std::string::npos)
                 << refusal;
             EXPECT_EQ(refusal.find_first_of("\n\r"), std::string::npos) << refusal;
         }
     }},
    {"beyond the calendar, a time is no date",
     [](const Clock& clock) {
         const Variable epoch("SOURCE_DATE_EPOCH", "0");
         EXPECT_FALSE(clock.read(lastShownSecond + 1).calendar);
         EXPECT_TRUE(clock.read(lastShownSecond).calendar);
     }},
};

class ClockContractTest : public testing::TestWithParam<Clock> {};

}  // namespace

TEST_P(ClockContractTest, KeepsEveryCase) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(BothClocks, ClockContractTest, testing::ValuesIn(clocks),
                         [](const testing::TestParamInfo<Clock>& info) { return std::string(info.param.name); });
