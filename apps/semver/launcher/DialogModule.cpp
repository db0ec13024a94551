#include "launcher/DialogModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "core/StandardStreams.h"

namespace {

// The executable's folder, with its final slash.
std::string executableFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/') + 1);
}

}  // namespace

int DialogModule::run(DialogSession& session, char* programName) {
    const std::string path = executableFolder() + VERNICK_DIALOG_MODULE;
    // Bound lazily and into the global scope, as if the executable had linked it: binding all of the toolkit's
    // symbols at once would cost tens of milliseconds. Never unloaded: the toolkit's exit handlers live in it.
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    const auto entry =
        module ? reinterpret_cast<decltype(&vernickDialogRun)>(dlsym(module, "vernickDialogRun")) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        core::semver::printError(std::string("unable to show the dialog: ") +
                                 (why ? why : "the dialog module has no entry") + "\n");
        return -1;
    }
    return entry(&session, programName);
}
