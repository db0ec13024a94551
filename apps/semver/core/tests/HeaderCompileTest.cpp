// A generated version.h is a valid C++17 header whose constants hold the record's values.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "VersionValues.h"
#include "core/HeaderFile.h"
#include "core/SemVer.h"
#include "scopedEnvironment.h"

using core::semver::HeaderFile;
using core::semver::SemVer;
using testsupport::ScratchFolder;

namespace {

struct Compiler {
    const char* name;
    const char* path;  // found when the build was configured; ends in NOTFOUND when it was not
};

void PrintTo(const Compiler& compiler, std::ostream* out) { *out << compiler.name; }

const Compiler compilers[] = {{"gxx", GXX_PATH}, {"clangxx", CLANGXX_PATH}};

// Prints every constant of version.h as its name, its length and its bytes, one per line.
const char* const check = R"(#include "version.h"

#include <iostream>

namespace {

void print(const char* name, std::string_view value) {
    std::cout << name << ' ' << value.size() << ':';
    std::cout.write(value.data(), static_cast<std::streamsize>(value.size()));
    std::cout << '\n';
}

void print(const char* name, size_t value) { std::cout << name << ' ' << value << '\n'; }

}  // namespace

int main() {
    print("companyName", version::companyName);
    print("productName", version::productName);
    print("copyright", version::copyright);
    print("fullVersion", version::fullVersion);
    print("buildDate", version::buildDate);
    print("majorVersion", version::majorVersion);
    print("minorVersion", version::minorVersion);
    print("patchNumber", version::patchNumber);
    print("buildNumber", version::buildNumber);
    return 0;
}
)";

std::string printed(const char* name, const std::string& value) {
    return std::string(name) + " " + std::to_string(value.size()) + ":" + value + "\n";
}

// Every byte from 1 to 255, in order.
std::string everyByte() {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

class HeaderCompile : public testing::TestWithParam<Compiler> {};

}  // namespace

// Texts that a literal copied as it is would break, turn into other bytes or into code, and counters at the
// edges of the signed and unsigned 64-bit ranges.
TEST_P(HeaderCompile, ConstantsHoldExactlyTheRecordsBytes) {
    const std::string_view compiler = GetParam().path;
    if (compiler.size() >= 8 && compiler.substr(compiler.size() - 8) == "NOTFOUND")
        GTEST_SKIP() << GetParam().name << " was not found";

    const scopedEnvironment utc({{"TZ", "UTC"}});
    ScratchFolder folder;
    SemVer record;
    const std::string company =
        "Zyl \"Co\" <dev> & C:\\new\\tools\\\n\tl\xc3\xa9 \xe2\x82\xac ?\?= ?\?/ ?\?' \"; int x = f(); //\\";
    const std::string product =
        "caf\xe9 \xff\xfe\x01"
        "7\r";
    record.data = makeData(company.c_str(), product.c_str(), everyByte().c_str(), 9223372036854775808u,
                           18446744073709551615u, 0, 4294967296u, 4102444800);
    HeaderFile(&record).write(folder.file("version.h"));
    folder.write("check.cpp", check);

    const std::string program = folder.file("check");
    const testsupport::Finished built =
        testsupport::runToEnd({{std::string(compiler), "-std=c++17", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-o",
                                program, folder.file("check.cpp")}});
    ASSERT_EQ(0, built.status) << built.out << built.err;
    const testsupport::Finished shown = testsupport::runToEnd({{program}});
    ASSERT_EQ(0, shown.status) << shown.err;
    EXPECT_EQ(printed("companyName", company) + printed("productName", product) + printed("copyright", everyByte()) +
                  printed("fullVersion", "9223372036854775808.18446744073709551615.0 b4294967296") +
                  printed("buildDate", "2100-01-01 - 00:00:00") +
                  "majorVersion 9223372036854775808\nminorVersion 18446744073709551615\npatchNumber 0\n"
                  "buildNumber 4294967296\n",
              shown.out);
}

INSTANTIATE_TEST_SUITE_P(Compilers, HeaderCompile, testing::ValuesIn(compilers),
                         [](const testing::TestParamInfo<Compiler>& info) { return std::string(info.param.name); });
