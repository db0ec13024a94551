#include "Preloaded.h"

testsupport::Launch preloaded(testsupport::Launch launch, const std::string& library) {
    std::vector<std::string>& env = launch.env;
    env.push_back("LD_PRELOAD=" + library);
    // The sanitizers' runtime wants to come first; the preloaded library has nothing for them to watch.
    bool asanSet = false;
    for (std::string& entry : env)
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) asanSet = true, entry += ":verify_asan_link_order=0";
    if (!asanSet) env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    return launch;
}
