// Configuration files and "--init" answers that nobody types: tens of megabytes, one line of megabytes,
// NUL bytes, invalid UTF-8, binary garbage, numbers of hundreds of digits. Each run ends with the
// documented error or reads the input leniently, and bytes that are not text pass through unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buildmarkRun.h"
#include "platformText.h"
#include "replaced.h"
#include "runCase.h"
#include "sampleFiles.h"
#include "stamps.h"

using testsupport::ScratchFolder;

namespace {

using namespace std::string_literals;
using names = std::vector<std::string>;

// Bytes that are no text in any encoding, none of them a blank that the store trims at the ends nor a line end.
const std::string notText = "Zyl\0 \x01\x0b\x0c\x7f \x80\xff\xfe \xc3\x28 \xed\xa0\x80 a\x1b\x1a"s;
const std::string hundredsOfNines(300, '9');
const std::string hundredsOfZeros(300, '0');

// 16 MiB of lines of 64 bytes that the reader passes over, each made by `line` from its number.
std::string ignoredLines(const std::function<std::string(int)>& line) {
    std::string text;
    for (int number = 0; number < (1 << 18); ++number) text += line(number);
    return text;
}

std::string comments() {
    return ignoredLines([](int n) { return "# " + std::string(61, char('a' + n % 26)) + "\n"; });
}

std::string withoutEquals() {
    return ignoredLines([](int n) { return std::string(63, char('A' + n % 26)) + "\n"; });
}

// 64 KiB of bytes, the same on every platform: mt19937's sequence is fixed, unlike the distributions'.
std::string garbage() {
    std::mt19937 engine(5);
    std::string bytes;
    for (int i = 0; i < 65536; ++i) bytes += static_cast<char>(engine());
    return bytes;
}

// Equal, or where the two first differ: a failure must not print megabytes.
testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    const auto differ = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    return testing::AssertionFailure() << "expected " << expected.size() << " bytes, got " << actual.size()
                                       << ", first difference at byte " << (differ.first - expected.begin());
}

// One "--init" run in a folder without a configuration, given all of standard input.
struct answersCase {
    const char* name;
    std::string input;
    std::string err;
    int status;
    std::string conf;  // the configuration the run leaves; empty for none
};

void expectAnswers(const answersCase& c) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const testsupport::Finished result = runBuildmark({"--init"}, folder.path(), c.input);
    EXPECT_EQ(result.err, platformText(c.err));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(folder.names(), c.conf.empty() ? names{} : names{"appVersion.conf"});
    if (!c.conf.empty()) {
        EXPECT_TRUE(sameBytes(platformText(c.conf), folder.read("appVersion.conf")));
    }
}

// Answers for a fresh record: the company name, Enter at the other ten prompts, then the confirmation.
std::string companyThenConfirm(const std::string& companyName) {
    return companyName + "\n" + std::string(10, '\n') + "O\n";
}

std::string freshConfWith(const std::string& from, const std::string& to) { return replaced(defaultConf, from, to); }

runCase increment(const char* name, const std::string& conf, const std::string& err, int status,
                  std::map<std::string, std::string> after) {
    return {name, {"-i"}, {{"appVersion.conf", conf}}, "", incrementOut, err, status, std::move(after)};
}

}  // namespace

TEST(hostileInput, aConfigurationOfTensOfMegabytesIsReadLeniently) {
    const runCase cases[] = {
        increment("comments and lines without '='", comments() + completeConf + withoutEquals(), "", 0,
                  {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}),
        increment("binary garbage before the section", garbage() + "\n" + completeConf, "", 0,
                  {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}),
    };
    for (const auto& c : cases) expectRun(c);
}

TEST(hostileInput, aLineOfMegabytesPassesThroughUnchanged) {
    const std::string name(6 << 20, 'x');
    ScratchFolder folder;
    folder.write("appVersion.conf", replaced(completeConf, "productName = Tool", "productName = " + name));
    const testsupport::Finished result = runBuildmark({"-i"}, folder.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    const std::string conf = folder.read("appVersion.conf");
    const std::string header = folder.read("appVersion.h");
    // The guard opens the header and the date is the configuration's second line.
    const stamps found = stampsIn(header.substr(0, 64) + conf.substr(0, 64));
    EXPECT_TRUE(
        sameBytes(withStamps(replaced(raisedConf, "productName = Tool", "productName = " + name), found), conf));
    EXPECT_TRUE(sameBytes(withStamps(replaced(raisedHeader, "\"Tool\"", "\"" + name + "\""), found), header));
}

TEST(hostileInput, bytesThatAreNotTextPassThroughUnchanged) {
    const auto company = [](const std::string& sample) {
        return replaced(sample, "companyName = Zyl Software", "companyName = " + notText);
    };
    expectRun(increment("-i", company(completeConf), "", 0,
                        {{"appVersion.conf", company(raisedConf)},
                         {"appVersion.h", replaced(raisedHeader, "\"Zyl Software\"", "\"" + notText + "\"")}}));
    expectAnswers(
        {"--init", companyThenConfirm(notText), "", 0, freshConfWith("companyName = ", "companyName = " + notText)});
}

TEST(hostileInput, numbersOfHundredsOfDigitsConvertOrFailAsDocumented) {
    const std::string nines = replaced(completeConf, "buildNumber = 9", "buildNumber = " + hundredsOfNines);
    const runCase increments[] = {
        increment("-i, hundreds of nines", nines, confNotRead, 255, {{"appVersion.conf", nines}}),
        increment("-i, hundreds of leading zeros",
                  replaced(completeConf, "buildNumber = 9", "buildNumber = " + hundredsOfZeros + "9"), "", 0,
                  {{"appVersion.conf", raisedConf}, {"appVersion.h", raisedHeader}}),
    };
    for (const auto& c : increments) expectRun(c);

    const answersCase answers[] = {
        {"--init, hundreds of nines", std::string(6, '\n') + hundredsOfNines + "\n", answerOutOfRange, 255, ""},
        {"--init, hundreds of leading zeros", std::string(10, '\n') + "-" + hundredsOfZeros + "7\nO\n", "", 0,
         freshConfWith("buildNumber = 0", "buildNumber = -7")},
    };
    for (const auto& c : answers) expectAnswers(c);
}

TEST(hostileInput, answersOfMegabytesAreTakenLineByLine) {
    const std::string name(6 << 20, 'x');
    const answersCase cases[] = {
        {"one answer of megabytes", companyThenConfirm(name), "", 0,
         freshConfWith("companyName = ", "companyName = " + name)},
        {"megabytes after the confirmation", companyThenConfirm("Acme") + comments(), "", 0,
         freshConfWith("companyName = ", "companyName = Acme")},
        // The seventh line of these bytes is no number.
        {"binary garbage", garbage(), answerNotANumber, 255, ""},
    };
    for (const auto& c : cases) expectAnswers(c);
}

// An answer that never ends, as a device or an endless line gives it, stops the dialogue at 16 MiB with one
// line and status 255, and nothing is written; up to the limit an answer is taken. A carriage return alone
// ends the answer before, as every line end does.
TEST(hostileInput, anEndlessAnswerEndsTheDialogue) {
    const std::size_t limit = std::size_t(16) << 20;
    const answersCase answers[] = {
        {"an answer of 16 MiB", companyThenConfirm(std::string(limit, 'x')), "", 0,
         freshConfWith("companyName = ", "companyName = " + std::string(limit, 'x'))},
        {"one byte more", std::string(limit + 1, 'x'), answerTooLong, 255, ""},
        {"NUL bytes after a carriage return alone", "\r" + std::string(limit + 1, '\0'), answerTooLong, 255, ""},
        {"after an answer of 16 MiB", std::string(limit, 'x') + "\n" + std::string(limit + 1, 'y'), answerTooLong, 255,
         ""},
    };
    for (const auto& c : answers) expectAnswers(c);

    // A file that is there stays as it was.
    expectRun({"existing file",
               {"--init"},
               {{"appVersion.conf", completeConf}},
               std::string(limit + 1, 'x'),
               banner + "Initialization mode\n\nCompany name [Zyl Software] : ",
               answerTooLong,
               255,
               {{"appVersion.conf", completeConf}}});
}

#ifndef _WIN32
TEST(hostileInput, standardInputOnDevZeroEndsTheDialogue) {
    ScratchFolder folder;
    testsupport::Launch launch = buildmarkLaunch({"--init"}, folder.path());
    launch.args.insert(launch.args.begin(), {"/bin/sh", "-c", "exec \"$@\" < /dev/zero", "sh"});
    const testsupport::Finished result = testsupport::runToEnd(launch);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, banner + "Initialization mode\n\nCompany name : ");
    EXPECT_EQ(result.err, answerTooLong);
    EXPECT_EQ(folder.names(), names{});
}
#endif
