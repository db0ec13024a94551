// Any bytes as appVersion.conf: readBuildInfo either fails with its one message or gives a record
// that writeBuildInfo and a second readBuildInfo give back unchanged.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "buildInfo.h"
#include "fuzzCheck.h"
#include "ScratchFolder.h"
#include "silencedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const silencedStream quietErrors(std::cerr);
    static const testsupport::ScratchFolder folder;
    folder.write("appVersion.conf", std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string input = folder.file("appVersion.conf");

    buildInfo info;
    try {
        info = readBuildInfo(input);
    } catch (const std::exception& error) {
        fuzzCheck(std::string(error.what()) == "Unable to open conf file", "a failed read throws its one message");
        return 0;
    }

    const std::string copy = folder.file("saved.conf");
    writeBuildInfo(copy, info);
    const buildInfo reread = readBuildInfo(copy);
    fuzzCheck(reread == info, "a record written and read back is the same record");
    return 0;
}
