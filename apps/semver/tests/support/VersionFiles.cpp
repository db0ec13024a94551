/*
 * Holds the expected version files as templates and compares saved files with them. The other
 * constants are derived from the two rocket templates by text replacement, so a change of layout
 * is made in one place; they must stay defined below the templates, since constants in one source
 * file are initialized in order. The build date of a run is not known beforehand, so the expect
 * functions take it from the file with dateIn(), put it into the template, compare the whole text
 * and then check the date separately.
 */
#include "VersionFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "HeaderFrame.h"
#include "platformText.h"
#include "replaced.h"

namespace testsupport {

const std::string rocketXml =
    "<Zyl_semver Version=\"1.0.0\">\n"
    "    <General>\n"
    "        <companyName>Acme</companyName>\n"
    "        <productName>Rocket</productName>\n"
    "        <copyright>(c) Acme</copyright>\n"
    "    </General>\n"
    "    <Build>\n"
    "        <major>@MAJOR@</major>\n"
    "        <minor>@MINOR@</minor>\n"
    "        <patch>@PATCH@</patch>\n"
    "        <build>@BUILD@</build>\n"
    "        <buildDate>@DATE@</buildDate>\n"
    "    </Build>\n"
    "</Zyl_semver>\n";

const std::string rocketHeader =
    headerTop +
    "static constexpr std::string_view companyName = \"Acme\";\n"
    "static constexpr std::string_view productName = \"Rocket\";\n"
    "static constexpr std::string_view copyright = \"(c) Acme\";\n"
    "\n"
    "static constexpr std::string_view fullVersion = \"@MAJOR@.@MINOR@.@PATCH@ b@BUILD@\";\n"
    "static constexpr std::string_view longVersion = \"@MAJOR@.@MINOR@.@PATCH@\";\n"
    "static constexpr std::string_view shortVersion = \"@MAJOR@.@MINOR@\";\n"
    "static constexpr std::string_view buildDate = \"@DATE@\";\n"
    "\n"
    "static constexpr size_t majorVersion = @MAJOR@;\n"
    "static constexpr size_t minorVersion = @MINOR@;\n"
    "static constexpr size_t patchNumber = @PATCH@;\n"
    "static constexpr size_t buildNumber = @BUILD@;\n" +
    headerBottom;

// The angle brackets are part of the search so that ">Acme<" does not match within ">(c) Acme<".
// The counters stay placeholders, to be filled by withCounters().
const std::string blankXml =
    replaced(replaced(replaced(rocketXml, ">Acme<", "><"), ">Rocket<", "><"), ">(c) Acme<", "><");
// Here the quotes do the same work as the angle brackets above.
const std::string blankHeader =
    replaced(replaced(replaced(rocketHeader, "\"Acme\"", "\"\""), "\"Rocket\"", "\"\""), "\"(c) Acme\"", "\"\"");
// 1600000000 seconds and the text 2020-09-13 - 12:26:40 in the header below are the same moment in
// UTC.
const std::string storedXml = platformText(replaced(withCounters(rocketXml, 1, 4, 7, 20), "@DATE@", "1600000000"));
const std::string storedHeader = replaced(withCounters(rocketHeader, 1, 4, 7, 20), "@DATE@", "2020-09-13 - 12:26:40");
// The date placeholder is left in, because expectSavedWithRunDate() fills it from the saved file.
const std::string raisedXml = withCounters(rocketXml, 1, 4, 7, 21);
const std::string raisedHeader = withCounters(rocketHeader, 1, 4, 7, 21);

std::string withCounters(const std::string& golden, std::uint64_t major, std::uint64_t minor, std::uint64_t patch,
                         std::uint64_t build) {
    return replaced(
        replaced(replaced(replaced(golden, "@MAJOR@", std::to_string(major)), "@MINOR@", std::to_string(minor)),
                 "@PATCH@", std::to_string(patch)),
        "@BUILD@", std::to_string(build));
}

namespace {

// The seconds since the epoch of a UTC date text shaped "2020-09-13 - 12:26:40", counted here: Windows's C
// library has neither strptime nor timegm.
std::int64_t secondsOfUtcText(const std::string& text) {
    // Example: 2020-09-13 gives era 5, yearOfEra 20, dayOfYear 184 + 12 = 196 and dayOfEra 7501,
    // so days is 730485 + 7501 - 719468 = 18518. With 12:26:40 added as 44800 seconds the result
    // is 1600000000.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(text.c_str(), "%d-%d-%d - %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    // Days from 1970-01-01 in the proleptic Gregorian calendar, with years starting in March.
    const std::int64_t y = year - (month <= 2);
    // Division truncates toward zero, so negative years are shifted first to round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // March counts as month 0, which puts the leap day at the end of the year. The fraction yields
    // the days before a month: 0 for March, 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

// The seconds form is tried first, then the text form. A placeholder left in the file matches
// neither and gives an empty result.
std::string dateIn(const std::string& file) {
    static const std::regex seconds("<buildDate>(-?[0-9]+)</buildDate>");
    static const std::regex text("buildDate = \"([0-9]{4}-[0-9]{2}-[0-9]{2} - [0-9]{2}:[0-9]{2}:[0-9]{2})\"");
    std::smatch found;
    if (std::regex_search(file, found, seconds) || std::regex_search(file, found, text)) return found[1].str();
    return {};
}

std::int64_t expectSavedWithRunDate(const std::string& saved, const std::string& expected, std::time_t before,
                                    std::time_t after) {
    const std::string date = dateIn(saved);
    if (date.empty()) {
        ADD_FAILURE() << "no build date was saved:\n" << saved;
        return 0;
    }
    // With the file's own date filled in, this comparison covers everything but the date, which
    // the range check below covers.
    EXPECT_EQ(saved, platformText(replaced(expected, "@DATE@", date)));
    const std::int64_t seconds = std::stoll(date);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    return seconds;
}

// Pass the date returned by expectSavedWithRunDate() to check that both files carry the same
// moment.
void expectHeaderWithDate(const std::string& header, const std::string& expected, std::int64_t date) {
    const std::string text = dateIn(header);
    if (text.empty()) {
        ADD_FAILURE() << "no build date was written:\n" << header;
        return;
    }
    EXPECT_EQ(header, platformText(replaced(expected, "@DATE@", text)));
    EXPECT_EQ(secondsOfUtcText(text), date) << text;
}

}  // namespace testsupport
