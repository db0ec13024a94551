// Any bytes as the answers of the --init dialogue: it ends normally, with the number conversion's error or
// at an answer too long, and the configuration file it leaves always reads back.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "buildInfo.h"
#include "commandOptions.h"
#include "initMode.h"
#include "fuzzCheck.h"
#include "ScratchFolder.h"
#include "silencedStream.h"
#include "stdioCapture.h"

namespace {

// Every input starts from the same file, so that each prompt offers a default to keep.
const std::string startingFile =
    "[buildInformation]\n"
    "buildDate = 2024-01-02 03:04:05\n"
    "buildNumber = 41\n"
    "companyName = Zyl\n"
    "copyright = (c) Zyl\n"
    "fileDecription = Tool\n"
    "internalName = tool\n"
    "majorRevision = 3\n"
    "majorVersion = 1\n"
    "minorRevision = 4\n"
    "minorVersion = 2\n"
    "originalFilename = tool.exe\n"
    "productName = Tool\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const testsupport::ScratchFolder folder;
    commandOptions options;
    folder.write("appVersion.conf", startingFile);
    options.confFileName = folder.file("appVersion.conf");

    std::string failure;
    {
        const stdioCapture answers(stdin, std::string_view(reinterpret_cast<const char*>(bytes), size));
        const silencedStdio quietOutput(stdout);
        const silencedStdio quietErrors(stderr);
        try {
            initMode run(options);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    fuzzCheck(failure.empty() || failure == "invalid stoi argument" || failure == "stoi argument out of range" ||
                  failure == "Answer too long: more than 16 MiB without a line end",
              "only a number answer that does not convert, or one too long, ends the dialogue early");
    bool readBack = true;
    {
        const silencedStdio quietErrors(stderr);
        try {
            (void)readBuildInfo(options.confFileName);
        } catch (const std::exception&) {
            readBack = false;
        }
    }
    fuzzCheck(readBack, "the configuration file reads back after the dialogue");
    return 0;
}
