#pragma once
// The exact bytes that Vernick must leave in version.xml and version.h, written out as literals so that the
// tests compare whole files with expectations that owe nothing to the program's writers.
// "@MAJOR@", "@MINOR@", "@PATCH@" and "@BUILD@" stand for a case's counters; "@DATE@" stands for the build
// date of the run: its seconds in version.xml, its text in version.h.

#include <cstdint>
#include <ctime>
#include <string>

namespace testsupport {

// The files of the tests' product: "Rocket" of "Acme", "(c) Acme".
extern const std::string rocketXml;
extern const std::string rocketHeader;
// The files of the defaults that a run without a record starts from: empty texts, counters of 0.
extern const std::string blankXml;
extern const std::string blankHeader;
// The record most tests start from, version 1.4.7 build 20 stamped 1600000000, with the platform's line ends as
// its editors write them, and the header made of it (with LF).
extern const std::string storedXml;
extern const std::string storedHeader;
// Those files after a run that raises the build only: build 21, stamped "@DATE@".
extern const std::string raisedXml;
extern const std::string raisedHeader;

// golden with these counters in place of "@MAJOR@", "@MINOR@", "@PATCH@" and "@BUILD@".
std::string withCounters(const std::string& golden, std::uint64_t major, std::uint64_t minor, std::uint64_t patch,
                         std::uint64_t build);

// The build date that a version file holds, as the file writes it: the digits of version.xml's buildDate,
// or version.h's date text when it has the exact shape "2020-09-13 - 12:26:40"; empty when there is none.
std::string dateIn(const std::string& file);

// Expects saved to be expected (version.xml) with "@DATE@" replaced by a date from before to after (the time
// of the run under test); returns that date.
std::int64_t expectSavedWithRunDate(const std::string& saved, const std::string& expected, std::time_t before,
                                    std::time_t after);
// Expects header to be expected (version.h) with "@DATE@" replaced by a date text that reads, in UTC, as date.
void expectHeaderWithDate(const std::string& header, const std::string& expected, std::int64_t date);

}  // namespace testsupport
