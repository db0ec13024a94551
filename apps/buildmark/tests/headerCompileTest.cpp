// The header that "-i" writes compiles cleanly in C and in C++ and means what it says.
#include <gtest/gtest.h>

#include "buildmarkRun.h"
#include "stamps.h"

using testsupport::ScratchFolder;

namespace {

// Texts with an escape of the user's own, which passes into the header unchanged.
const std::string conf =
    "[buildInformation]\n"
    "buildNumber = 41\n"
    "companyName = Nimbus \\\"Harbor\\\" Ltd\n"
    "copyright = Copyright (c) 2024 Nimbus Harbor Ltd\n"
    "fileDecription = Hello greeting program\n"
    "internalName = hello\n"
    "majorRevision = 2\n"
    "majorVersion = 1\n"
    "minorRevision = -1\n"
    "minorVersion = 3\n"
    "originalFilename = hello\n"
    "productName = Hello\n";

// What headerCheck.c prints for the record above: its ten texts in array order, then the five
// numbers on one line. The build number is 42 because the run raises 41 first, and the escaped
// quotes of the company name come out as plain quotes once a compiler has read them.
const std::string meaning =
    "Nimbus \"Harbor\" Ltd\n"
    "Hello\n"
    "Hello greeting program\n"
    "hello\n"
    "hello\n"
    "Copyright (c) 2024 Nimbus Harbor Ltd\n"
    "1.3.2.-1 build 42\n"
    "1.3.2.-1\n"
    "1.3\n"
    "@DATE@\n"
    "42 1 3 2 -1\n";

// Runs one command in the folder and demands silence on standard error, so a compiler warning
// fails the test even where it would not stop the build.
void expectRuns(const std::vector<std::string>& command, const std::string& folder, const std::string& out) {
    std::string trace;
    for (const auto& word : command) trace += word + " ";
    SCOPED_TRACE(trace);
    const testsupport::Finished result = testsupport::runToEnd({command, folder});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, out);
}

}  // namespace

TEST(headerCompile, compilesAsCAndCppAndCarriesTheRecord) {
    ScratchFolder folder;
    folder.write("appVersion.conf", conf);
    ASSERT_EQ(runBuildmark({"-i"}, folder.path()).status, 0);
    // The date is the one stamp in the expected text, so the configuration is enough to find it.
    const std::string expected = withStamps(meaning, stampsIn(folder.read("appVersion.conf")));
    // The -I folder is where the run has just written appVersion.h, which the checked source
    // includes.
    const std::vector<std::string> strict{"-Wall", "-Wextra", "-Wpedantic", "-Werror", "-I", folder.path()};

    std::vector<std::string> c{C_COMPILER, "-std=c99"};
    c.insert(c.end(), strict.begin(), strict.end());
    c.insert(c.end(), {"-o", "check_c", HEADER_CHECK_SOURCE});
    expectRuns(c, folder.path(), "");
    expectRuns({folder.file("check_c")}, folder.path(), expected);

    std::vector<std::string> cpp{CXX_COMPILER, "-std=c++17"};
    cpp.insert(cpp.end(), strict.begin(), strict.end());
    // The source has a .c name, so "-x c++" sets the language, and it must stand before the file
    // it applies to.
    cpp.insert(cpp.end(), {"-o", "check_cpp", "-x", "c++", HEADER_CHECK_SOURCE});
    expectRuns(cpp, folder.path(), "");
    expectRuns({folder.file("check_cpp")}, folder.path(), expected);
}
