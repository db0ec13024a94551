// A generated version.h is a valid C++17 header whose constants hold the record's values.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "TimeZone.h"
#include "VersionValues.h"
#include "core/HeaderFile.h"
#include "core/SemVer.h"

using core::semver::HeaderFile;
using core::semver::SemVer;

namespace {

struct Compiler {
    const char* name;
    const char* path;  // found when the build was configured; ends in NOTFOUND when it was not
};

void PrintTo(const Compiler& compiler, std::ostream* out) { *out << compiler.name; }

const Compiler compilers[] = {{"gxx", GXX_PATH}, {"clangxx", CLANGXX_PATH}};

const char* const check = R"(#include "version.h"

static_assert(version::companyName == "Zyl & Co <dev>");
static_assert(version::productName == "Vernick");
static_assert(version::copyright.empty());
static_assert(version::fullVersion == "1.4.4294967296 b9223372036854775807");
static_assert(version::longVersion == "1.4.4294967296");
static_assert(version::shortVersion == "1.4");
static_assert(version::buildDate == "2100-01-01 - 00:00:00");
static_assert(version::majorVersion == 1);
static_assert(version::minorVersion == 4);
static_assert(version::patchNumber == 4294967296);
static_assert(version::buildNumber == 9223372036854775807);

int main() { return 0; }
)";

// Runs command; its exit status, with its output appended to output.
int run(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 256> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
    return pclose(pipe);
}

class HeaderCompile : public testing::TestWithParam<Compiler> {};

}  // namespace

TEST_P(HeaderCompile, ConstantsHoldTheValues) {
    const std::string_view compiler = GetParam().path;
    if (compiler.size() >= 8 && compiler.substr(compiler.size() - 8) == "NOTFOUND")
        GTEST_SKIP() << GetParam().name << " was not found";

    const TimeZone utc("UTC");
    ScratchFolder folder;
    SemVer record;
    record.data = makeData("Zyl & Co <dev>", "Vernick", "", 1, 4, 4294967296u, 9223372036854775807u, 4102444800);
    HeaderFile(&record).write(folder.file("version.h"));
    folder.write("check.cpp", check);

    std::string output;
    const int status = run("'" + std::string(compiler) + "' -std=c++17 -Wall -Wextra -Werror -fsyntax-only '" +
                               folder.file("check.cpp") + "'",
                           output);
    EXPECT_EQ(0, status) << output;
}

INSTANTIATE_TEST_SUITE_P(Compilers, HeaderCompile, testing::ValuesIn(compilers),
                         [](const testing::TestParamInfo<Compiler>& info) { return std::string(info.param.name); });
