// "--init" driven through standard input as a user at the console drives it: prompts, summary,
// confirmation, and the file it leaves, byte for byte.
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "systemReasons.h"
#include "buildmarkRun.h"
#include "platformText.h"
#include "replaced.h"
#include "runCase.h"
#include "sampleFiles.h"
#include "scopedEnvironment.h"

namespace {

// Kept apart from dialogue() because a run that stops at a bad number prints this and some prompts
// but no summary.
const std::string title = banner + "Initialization mode\n\n";

// The prompts follow one another without a line break because the answers come from a pipe, where
// nobody's Enter is echoed. An empty text is offered without brackets, while a number shows its 0.
const std::string freshPrompts =
    "Company name : "
    "Product name : "
    "File description : "
    "Original file name : "
    "Internal file name : "
    "Copyright : "
    "Major version [0] : "
    "Minor version [0] : "
    "Major revision [0] : "
    "Minor revision [0] : "
    "Build number [0] : ";

// The names are padded to the 18 characters of "Original file name" so that the colons line up. A
// test that changes a value searches for the padded name, so the blanks count.
const std::string freshSummary =
    "Company name       : \n"
    "Product name       : \n"
    "File description   : \n"
    "Original file name : \n"
    "Internal file name : \n"
    "Copyright          : \n"
    "Major version      : 0\n"
    "Minor version      : 0\n"
    "Major revision     : 0\n"
    "Minor revision     : 0\n"
    "Build number       : 0\n";

// Follows the confirmation prompt directly, since the answer is not echoed. Aborting is a normal
// end with status 0.
const std::string aborted = "operation aborted !\n";

// Everything up to the confirmation prompt, for these prompts and this summary.
std::string dialogue(const std::string& prompts, const std::string& summary) {
    // The first line feed ends the line of prompts and the second leaves an empty line above the
    // frame.
    return title + prompts + "\n\n-------------------------\n--- build information ---\n-------------------------\n" +
           summary + "-------------------------\nConfirm information (O/n) [n] : ";
}

// Enter at each of the eleven prompts, then `confirmation` at the last one.
std::string enterAll(const std::string& confirmation) { return std::string(11, '\n') + confirmation; }

// An existing file whose values are offered, one of them changed and all confirmed; the build date stays.
runCase existingFile() {
    const std::string withoutCopyright = replaced(completeConf, "copyright = Copyright (c) 2019 Zyl Software\n", "");
    return {"existing file",
            {"--init"},
            {{"appVersion.conf", withoutCopyright}},
            "\nTool 2\r\n\n\n\n\n\n\n\n\n\nO\n",
            dialogue("Company name [Zyl Software] : "
                     "Product name [Tool] : "
                     "File description [Console tool] : "
                     "Original file name [tool.exe] : "
                     "Internal file name [tool] : "
                     "Copyright : "
                     "Major version [1] : "
                     "Minor version [2] : "
                     "Major revision [3] : "
                     "Minor revision [4] : "
                     "Build number [9] : ",
                     "Company name       : Zyl Software\n"
                     "Product name       : Tool 2\n"
                     "File description   : Console tool\n"
                     "Original file name : tool.exe\n"
                     "Internal file name : tool\n"
                     "Copyright          : \n"
                     "Major version      : 1\n"
                     "Minor version      : 2\n"
                     "Major revision     : 3\n"
                     "Minor revision     : 4\n"
                     "Build number       : 9\n"),
            "[buildInformation]::copyright not found\n",
            0,
            {{"appVersion.conf", replaced(replaced(completeConf, "Copyright (c) 2019 Zyl Software", ""),
                                          "productName = Tool", "productName = Tool 2")}}};
}

}  // namespace

// Input that has ended counts as Enter at each prompt, so an empty input still prints the whole
// dialogue and then takes the offered n. No file may appear. The last case has -i first and must
// behave as --init alone does.
TEST(initMode, abortsWithoutAFileWhenEverythingIsLeftAtItsDefault) {
    const runCase cases[] = {
        {"Enter everywhere", {"--init"}, {}, enterAll("\n"), dialogue(freshPrompts, freshSummary) + aborted, "", 0, {}},
        {"input ends at once", {"--init"}, {}, "", dialogue(freshPrompts, freshSummary) + aborted, "", 0, {}},
        {"last mode wins", {"-i", "--init"}, {}, "", dialogue(freshPrompts, freshSummary) + aborted, "", 0, {}},
    };
    for (const auto& c : cases) expectRun(c);
}

// The numbers show how answers convert: "+1" becomes 1, and "12abc" becomes 12 because reading
// stops at the first character that is no digit. The blanks before x appear in the summary but are
// gone from the stored file. The build date stays empty, as the dialogue sets none, and no header
// is expected.
TEST(initMode, createsTheFileFromConfirmedAnswers) {
    expectRun({"all answered",
               {"--init"},
               {},
               "  x\nHello\nGreeter\nhello.exe\nhello\n(c) Acme\n-3\n2\n+1\n0\n12abc\nO\n",
               dialogue(freshPrompts,
                        "Company name       :   x\n"
                        "Product name       : Hello\n"
                        "File description   : Greeter\n"
                        "Original file name : hello.exe\n"
                        "Internal file name : hello\n"
                        "Copyright          : (c) Acme\n"
                        "Major version      : -3\n"
                        "Minor version      : 2\n"
                        "Major revision     : 1\n"
                        "Minor revision     : 0\n"
                        "Build number       : 12\n"),
               "",
               0,
               {{"appVersion.conf",
                 "[buildInformation]\n"
                 "buildDate = \n"
                 "buildNumber = 12\n"
                 "companyName = x\n"
                 "copyright = (c) Acme\n"
                 "fileDecription = Greeter\n"
                 "internalName = hello\n"
                 "majorRevision = 1\n"
                 "majorVersion = -3\n"
                 "minorRevision = 0\n"
                 "minorVersion = 2\n"
                 "originalFilename = hello.exe\n"
                 "productName = Hello\n"}}});
}

TEST(initMode, offersTheValuesOfAnExistingFile) { expectRun(existingFile()); }

// The dialogue sets no date: the stored one stays, and the variable of reproducible builds, valid or not,
// changes nothing.
TEST(initMode, keepsTheStoredDateWhateverSourceDateEpochSays) {
    for (const char* epoch : {"1700000000", "abc"}) {
        SCOPED_TRACE(epoch);
        // Must be in place before the run starts, because the child process takes its environment
        // from this one.
        const scopedEnvironment environment({{"SOURCE_DATE_EPOCH", epoch}});
        expectRun(existingFile());
    }
}

// A file that the dialogue could not read is kept before the confirmed record replaces it, under a name that
// no earlier backup has; an aborted dialogue leaves it alone.
TEST(initMode, keepsAFileItCouldNotReadBeforeReplacingIt) {
    // The number that does not convert spoils the whole file, so the dialogue offers the defaults
    // of a new record and none of the values that could be read.
    const std::string broken = replaced(completeConf, "buildNumber = 9", "buildNumber = abc");
    const std::string notRead = "Unable to open conf file: kept the old file as ";
    // The message about the kept file appears only once the answers are confirmed, so the aborted
    // case expects an empty standard error and no backup. With .bak taken, the second case moves
    // on to .bak.1. The third file can be read but has no key of the record: its missing keys are
    // reported first, and the message gives another reason for keeping it.
    const runCase cases[] = {
        {"broken number",
         {"--init"},
         {{"appVersion.conf", broken}},
         enterAll("O\n"),
         dialogue(freshPrompts, freshSummary),
         notRead + "appVersion.conf.bak\n",
         0,
         {{"appVersion.conf", defaultConf}, {"appVersion.conf.bak", broken}}},
        {"an earlier backup",
         {"--init"},
         {{"appVersion.conf", broken}, {"appVersion.conf.bak", completeConf}},
         enterAll("O\n"),
         dialogue(freshPrompts, freshSummary),
         notRead + "appVersion.conf.bak.1\n",
         0,
         {{"appVersion.conf", defaultConf}, {"appVersion.conf.bak", completeConf}, {"appVersion.conf.bak.1", broken}}},
        {"no record in it",
         {"--init", "-f", "notes.txt"},
         {{"notes.txt", "Release notes\n"}},
         enterAll("O\n"),
         dialogue(freshPrompts, freshSummary),
         allNotFound + "No build information found: kept the old file as notes.txt.bak\n",
         0,
         {{"notes.txt", defaultConf}, {"notes.txt.bak", "Release notes\n"}}},
        {"aborted",
         {"--init"},
         {{"appVersion.conf", broken}},
         enterAll("\n"),
         dialogue(freshPrompts, freshSummary) + aborted,
         "",
         0,
         {{"appVersion.conf", broken}}},
    };
    for (const auto& c : cases) expectRun(c);
}

// Answers ended as classic Mac editors and Windows end lines are taken one by one, as those ended by LF.
TEST(initMode, takesAnswersEndedByACarriageReturnAlone) {
    // Only the line ends of the input change, so the output and the file must be those of the
    // ordinary case.
    runCase c = existingFile();
    c.name = "CR alone";
    // CR LF is reduced to LF first; otherwise the next replacement would turn it into two carriage
    // returns and add an empty answer.
    c.input = replaced(c.input, "\r\n", "\n");
    c.input = replaced(c.input, "\n", "\r");
    expectRun(c);
    c.name = "CR alone, then CR LF, then LF";
    // Still eleven answers and the confirmation: CR, "Tool 2" with CR LF, then three rounds of CR,
    // CR LF and LF, and O with CR. A CR LF taken as two line ends would shift the answers and put
    // the O at an earlier prompt.
    c.input = "\rTool 2\r\n\r\r\n\n\r\r\n\n\r\r\n\nO\r";
    expectRun(c);
}

TEST(initMode, takesDefaultsForWhatTheInputNoLongerHolds) {
    // "Hello" counts as an answer although no line end follows it. The nine prompts after it take
    // their defaults, and the missing confirmation aborts, so the two answers show in the summary
    // but reach no file.
    expectRun(
        {"input ends after two answers",
         {"--init"},
         {},
         "Acme\nHello",
         dialogue(freshPrompts, replaced(replaced(freshSummary, "Company name       : ", "Company name       : Acme"),
                                         "Product name       : ", "Product name       : Hello")) +
             aborted,
         "",
         0,
         {}});
}

TEST(initMode, abortsOnEveryConfirmationButCapitalO) {
    // The answer must be exactly O: lower case, a blank on either side or a second letter aborts.
    // A confirmation would write the same defaults that the file already holds, so the "aborted"
    // line is what tells the two outcomes apart.
    for (const char* answer : {"\n", "n\n", "o\n", "oui\n", " O\n", "O \n", "OO\n", "y\n"}) {
        expectRun({answer,
                   {"--init"},
                   {{"appVersion.conf", defaultConf}},
                   enterAll(answer),
                   dialogue(freshPrompts, freshSummary) + aborted,
                   "",
                   0,
                   {{"appVersion.conf", defaultConf}}});
    }
}

// Six Enters pass the text prompts, so "abc" meets Major version, the first number. The run stops
// there and the later prompts are not printed. In the second case ten Enters lead to Build number,
// where 99999999999 is beyond a 32-bit int; the prompts are complete but no summary follows.
// Neither run leaves a file.
TEST(initMode, stopsAtANumberThatDoesNotConvert) {
    const runCase cases[] = {
        {"letters",
         {"--init"},
         {},
         "\n\n\n\n\n\nabc\n",
         title + "Company name : Product name : File description : Original file name : Internal file name : "
                 "Copyright : Major version [0] : ",
         answerNotANumber,
         255,
         {}},
        {"out of range",
         {"--init"},
         {},
         std::string(10, '\n') + "99999999999\n",
         title + freshPrompts,
         answerOutOfRange,
         255,
         {}},
    };
    for (const auto& c : cases) expectRun(c);
}

// The missing folder does not stop the questions: the whole dialogue is printed first, and the
// failure comes with the write after the confirmation.
TEST(initMode, reportsAConfirmedFileThatCannotBeWritten) {
    expectRun({"folder missing",
               {"--init", "-f", "missing/app.conf"},
               {},
               enterAll("O\n"),
               dialogue(freshPrompts, freshSummary),
               confNotWrittenFor(reasons::missing),
               255,
               {}});
}

// A confirmed dialogue keeps the line ends of the file it read; a new file gets the platform's.
TEST(initMode, keepsTheLineEndsOfTheFile) {
    const std::string crlf = replaced(completeConf, "\n", "\r\n");
    const struct {
        const char* name;
        // Decides whether a file is written at all, because an empty file would be an existing
        // one, not a new one.
        std::string before;  // none when empty
        std::string after;
    } cases[] = {
        {"new", "", platformText(defaultConf)},
        {"LF", completeConf, completeConf},
        {"CR LF", crlf, crlf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder folder;
        if (!c.before.empty()) folder.write("appVersion.conf", c.before);
        // Enter at every prompt and then O, so a difference in the result can come only from how
        // the file is written.
        const testsupport::Finished result = runBuildmark({"--init"}, folder.path(), enterAll("O\n"));
        EXPECT_EQ(result.status, 0) << result.err;
        // Compared without platformText, since the point is the exact bytes of the line ends.
        EXPECT_EQ(folder.read("appVersion.conf"), c.after);
    }
}
