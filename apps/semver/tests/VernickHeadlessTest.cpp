// Runs without a display, as on a build machine: a silent run on a file that loads does what it does under a
// display, byte for byte, and a run that needs the dialog fails at once and touches nothing.
#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <regex>
#include <tuple>
#include <utility>

#include "SilentDisplay.h"
#include "VernickRunTest.h"

using testsupport::ScratchFolder;

namespace {

// The environment entries of a run without a display: none named, or one named that no server serves.
std::vector<std::string> noDisplay() { return {"DISPLAY=", "WAYLAND_DISPLAY="}; }

std::vector<std::string> deadDisplay() {
    for (int number = 500;; ++number) {
        const std::string name = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + name + "-lock") && !std::filesystem::exists("/tmp/.X11-unix/X" + name))
            return {"DISPLAY=:" + name, "WAYLAND_DISPLAY="};
    }
}

std::vector<std::string> withEntries(std::vector<std::string> entries, const std::vector<std::string>& more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

testsupport::SilentDisplay& silentDisplay() {
    static testsupport::SilentDisplay display;
    return display;
}

// Displays that a run must do without, each named by the environment entries that lead to it.
struct Absent {
    const char* name;
    std::vector<std::string> (*env)();
};

const Absent absentDisplays[] = {
    {"NoDisplay", noDisplay},
    {"DeadDisplay", deadDisplay},
    // Servers that take the connection and never answer: the run gives up on them after a short while.
    {"FrozenX",
     [] {
         return std::vector<std::string>{silentDisplay().x(), "WAYLAND_DISPLAY="};
     }},
    {"FrozenXOverTcp",
     [] {
         return std::vector<std::string>{silentDisplay().xOverTcp(), "WAYLAND_DISPLAY="};
     }},
    {"FrozenWayland", [] { return withEntries({"DISPLAY="}, silentDisplay().wayland()); }},
    {"FrozenBoth", [] { return withEntries({silentDisplay().x()}, silentDisplay().wayland()); }},
    // A socket that sends a byte every half second is no compositor, however long it goes on.
    {"TricklingWayland", [] { return withEntries({"DISPLAY="}, silentDisplay().tricklingWayland()); }},
};

struct Outcome {
    int status;
    std::string out, err;
    std::map<std::string, std::string> files;  // by name, build dates replaced by "@"
};

const std::string numbers =
    "<major>1</major><minor>4</minor><patch>7</patch><build>20</build>"
    "<buildDate>1600000000</buildDate>";

std::string document(const std::string& general, const std::string& build = numbers) {
    return "<Zyl_semver Version=\"1.0.0\"><General>" + general + "</General><Build>" + build + "</Build></Zyl_semver>";
}

struct Input {
    const char* name;
    std::string xml;
};

const Input inputs[] = {
    {"asWritten",
     document("<companyName>Acme</companyName><productName>Rocket</productName><copyright>(c)</copyright>")},
    {"noGeneral", "<Zyl_semver><Build>" + numbers + "</Build></Zyl_semver>"},
    {"declarationCommentsOrder",
     "<?xml version=\"1.0\"?><!-- c --><Zyl_semver Version=\"9\" "
     "x=\"y\"><Build><buildDate>5</buildDate><build>2</build>"
     "<patch>3</patch><minor>4</minor><major>5</major><extra/></Build><General a=\"b\"><copyright>c</copyright>"
     "<companyName>first</companyName><companyName>second</companyName></General><Other/></Zyl_semver>"},
    {"childShapes", document("<companyName><b>x</b>text</companyName><productName><!--c-->Rocket</productName>"
                             "<copyright><![CDATA[a<b & c]]></copyright>")},
    {"lenientNumbers", document("",
                                "<major>  12abc</major><minor>+3</minor><patch>-1</patch><build>007</build>"
                                "<buildDate>-86400</buildDate>")},
    {"entities", document("<companyName>A &amp; B &lt;C&gt; &quot;q&quot; &apos;s&apos;</companyName>"
                          "<productName>&#233;t&#xE9; &#x20AC;</productName>")},
    {"nonAscii",
     document("<companyName>Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac</companyName>"
              "<productName>caf\xe9 \xff\xfe</productName><copyright>\xc2\xa9 2024 ?\?= \"\\\"</copyright>")},
    {"bigCounters", document("",
                             "<major>4294967296</major><minor>9223372036854775808</minor>"
                             "<patch>18446744073709551615</patch><build>4294967295</build>"
                             "<buildDate>4102444800</buildDate>")},
    {"blanksAndLines", document("<companyName>  two\nlines  </companyName><copyright>\t</copyright>")},
};

struct Switches {
    const char* name;
    std::vector<std::string> args;
};

const Switches switchSets[] = {
    {"silent", {"-s"}},
    {"release", {"-s", "-r"}},
    {"major", {"-s", "-M", "-r"}},
    {"minor", {"--silent", "--minor"}},
    {"patch", {"-s", "-p", "--release"}},
    {"all", {"-s", "-M", "-m", "-p", "-r"}},
    {"bundled", {"-sMr"}},
};

class VernickHeadlessTest : public VernickRunTest {
protected:
    // Runs Vernick with args and extra environment entries in a folder of its own holding xml as version.xml.
    Outcome runIn(const std::string& xml, const std::vector<std::string>& args, const std::vector<std::string>& env) {
        folders.emplace_back();
        ScratchFolder& folder = folders.back();
        folder.write("version.xml", xml);
        testsupport::Launch launch = vernick(args);
        launch.dir = folder.path();
        launch.env.insert(launch.env.end(), env.begin(), env.end());
        const std::time_t start = std::time(nullptr);
        launch.timeLimit = std::chrono::seconds(30);
        const testsupport::Finished finished = testsupport::runToEnd(launch);
        const std::time_t end = std::time(nullptr);
        Outcome outcome{finished.status, finished.out, finished.err, {}};
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            outcome.files[name] = withoutDate(folder.read(name), start, end);
        }
        return outcome;
    }

    // text with its build date replaced by "@", once the date has been checked to lie between start and end.
    static std::string withoutDate(const std::string& text, std::time_t start, std::time_t end) {
        std::smatch found;
        static const std::regex xmlDate("<buildDate>(-?[0-9]+)</buildDate>");
        static const std::regex headerDate("buildDate = \"([0-9-]+ - [0-9:]+)\"");
        std::int64_t seconds = 0;
        if (std::regex_search(text, found, xmlDate)) {
            seconds = std::stoll(found[1]);
        } else if (std::regex_search(text, found, headerDate)) {
            std::tm fields{};
            strptime(found[1].str().c_str(), "%Y-%m-%d - %H:%M:%S", &fields);
            seconds = timegm(&fields);
        } else {
            return text;
        }
        EXPECT_GE(seconds, start) << text;
        EXPECT_LE(seconds, end) << text;
        return found.prefix().str() + "@" + found.suffix().str();
    }

    static void expectSame(const Outcome& headless, const Outcome& shown) {
        EXPECT_EQ(headless.status, shown.status);
        EXPECT_EQ(headless.out, shown.out);
        EXPECT_EQ(headless.err, shown.err);
        EXPECT_EQ(headless.files, shown.files);
    }

    std::list<ScratchFolder> folders;
};

class VernickHeadlessInputTest : public VernickHeadlessTest, public testing::WithParamInterface<Input> {};
class VernickHeadlessSwitchTest : public VernickHeadlessTest, public testing::WithParamInterface<Switches> {};

struct Refusal {
    const char* name;
    std::vector<std::string> args;
    const char* xml;  // null for no version.xml
    std::string err;
};

const Refusal refusals[] = {
    {"help", {"-h"}, "<Zyl_semver/>", usage},
    {"longHelp", {"--help", "-s"}, "<Zyl_semver/>", usage},
    {"rejected", {"-s", "-x"}, "<Zyl_semver/>", usage + "Unknown option 'x'\n"},
    {"toolkitOption", {"-s", "--display=:0"}, "<Zyl_semver/>", usage + "Unknown long option 'display'\n"},
    {"interactive",
     {"-r"},
     "<Zyl_semver><Build><major>1</major><minor>2</minor><patch>3</patch><build>4</build>"
     "<buildDate>5</buildDate></Build></Zyl_semver>",
     noDialog},
    {"silentWithoutFile", {"-s", "-r"}, nullptr, xmlMissing + noVersionFile},
    {"withoutFile", {"-r"}, nullptr, xmlMissing + noDialog},
    {"silentOnBadFile", {"-s"}, "not xml", xmlNotLoadedFor("version.xml line 1: XML_ERROR_PARSING_TEXT")},
    {"badFile", {"-r"}, "not xml", xmlNotLoadedFor("version.xml line 1: XML_ERROR_PARSING_TEXT") + noDialog},
};

class VernickNoDisplayTest : public VernickRunTest, public testing::WithParamInterface<std::tuple<Refusal, Absent>> {};

}  // namespace

TEST_P(VernickHeadlessInputTest, GivesWhatARunUnderADisplayGives) {
    const Outcome headless = runIn(GetParam().xml, {"-s", "-r"}, noDisplay());
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(headless.files.size(), 2u);
    expectSame(headless, runIn(GetParam().xml, {"-s", "-r"}, {}));
}

INSTANTIATE_TEST_SUITE_P(Inputs, VernickHeadlessInputTest, testing::ValuesIn(inputs),
                         [](const testing::TestParamInfo<Input>& info) { return std::string(info.param.name); });

TEST_P(VernickHeadlessSwitchTest, GivesWhatARunUnderADisplayGives) {
    const std::string& xml = testsupport::storedXml;
    const Outcome headless = runIn(xml, GetParam().args, noDisplay());
    EXPECT_EQ(headless.status, 0) << headless.err;
    expectSame(headless, runIn(xml, GetParam().args, {}));
    // A display named that no server has, or whose server does not answer, is no display either.
    for (const Absent& absent : absentDisplays) {
        SCOPED_TRACE(absent.name);
        expectSame(headless, runIn(xml, GetParam().args, absent.env()));
    }
    // A compositor that does not answer is passed over for the X server that does.
    expectSame(headless, runIn(xml, GetParam().args, silentDisplay().wayland()));
}

// Whatever the environment names, a silent run on a file that loads asks no display server anything and loads
// neither the dialog nor the toolkit nor the X library: a server that is frozen, trickles or dies cannot
// touch it. The dynamic loader's own record of the files it loaded, and the silent servers' count of
// connections, tell from outside.
TEST_F(VernickHeadlessTest, SilentRunNeverAsksADisplay) {
    std::vector<std::pair<std::string, std::vector<std::string>>> displays = {{"PrivateXvfb", {}}};
    for (const Absent& absent : absentDisplays) displays.emplace_back(absent.name, absent.env());
    displays.emplace_back("XvfbAndFrozenWayland", silentDisplay().wayland());
    const int connectionsBefore = silentDisplay().connectionsTaken();
    for (const auto& [name, env] : displays) {
        SCOPED_TRACE(name);
        ScratchFolder loaderRecord;
        const Outcome outcome =
            runIn(testsupport::storedXml, {"-s", "-r"},
                  withEntries(env, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + loaderRecord.file("ld")}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(silentDisplay().connectionsTaken(), connectionsBefore);
        std::string loaded;
        for (const auto& entry : std::filesystem::directory_iterator(loaderRecord.path()))
            loaded += loaderRecord.read(entry.path().filename().string());
        EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "no record of the loader";
        for (const char* library : {"vernick-dialog", "libwx_", "libgtk-3", "libX11"})
            EXPECT_EQ(loaded.find(library), std::string::npos) << library;
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, VernickHeadlessSwitchTest, testing::ValuesIn(switchSets),
                         [](const testing::TestParamInfo<Switches>& info) { return std::string(info.param.name); });

TEST_P(VernickNoDisplayTest, EndsAtOnceAndTouchesNothing) {
    const Refusal& refusal = std::get<0>(GetParam());
    if (refusal.xml) dir.write("version.xml", refusal.xml);
    const auto untouched = testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared);
    testsupport::Launch launch = vernick(refusal.args);
    const std::vector<std::string> display = std::get<1>(GetParam()).env();
    launch.env.insert(launch.env.end(), display.begin(), display.end());
    // A run that waited for a dialog nobody can answer would be killed here.
    launch.timeLimit = std::chrono::seconds(10);
    const testsupport::Finished finished = testsupport::runToEnd(launch);
    EXPECT_EQ(finished.status, 255);
    EXPECT_EQ(finished.out, logoLine);
    EXPECT_EQ(finished.err, refusal.err);
    EXPECT_EQ(testsupport::contentsOf(dir.path(), testsupport::FileTimes::compared), untouched);
}

INSTANTIATE_TEST_SUITE_P(Refusals, VernickNoDisplayTest,
                         testing::Combine(testing::ValuesIn(refusals), testing::ValuesIn(absentDisplays)),
                         [](const testing::TestParamInfo<std::tuple<Refusal, Absent>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });
