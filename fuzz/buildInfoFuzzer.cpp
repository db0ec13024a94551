// Any bytes as appVersion.conf: readBuildInfo either fails with its one message or gives a record
// that writeBuildInfo, in the line ends of the input, and a second readBuildInfo give back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "buildInfo.h"
#include "fuzzCheck.h"
#include "ScratchFolder.h"
#include "silencedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const testsupport::ScratchFolder folder;
    folder.write("appVersion.conf", std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string input = folder.file("appVersion.conf");

    buildInfo info;
    std::string failure;
    std::string_view lineEnd;
    {
        const silencedStdio quiet(stderr);
        try {
            info = readBuildInfo(input);
            lineEnd = readStoredBuildInfo(input).lineEnd();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    if (!failure.empty()) {
        fuzzCheck(failure == "Unable to open conf file", "a failed read throws its one message");
        return 0;
    }

    const std::string copy = folder.file("saved.conf");
    writeBuildInfo(copy, info, lineEnd);
    const buildInfo reread = readBuildInfo(copy);
    fuzzCheck(reread == info, "a record written and read back is the same record");
    // No text of the record holds a line end, as every one ends a line on reading: each CR is a line end's.
    const std::string saved = folder.read("saved.conf");
    std::size_t lineFeeds = 0, carriageReturns = 0;
    for (const char c : saved) {
        lineFeeds += c == '\n';
        carriageReturns += c == '\r';
    }
    fuzzCheck(lineFeeds == 13, "a record is written as thirteen lines");
    fuzzCheck(carriageReturns == (lineEnd == "\r\n" ? lineFeeds : 0), "every line ends as the input's first");
    return 0;
}
