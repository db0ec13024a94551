#include "incrementMode.h"

#include <ctime>
#include <limits>
#include <stdexcept>

#include "zyl_toolsBox/buildClock.h"
#include "zyl_toolsBox/folderLock.h"
#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/console.h"
#include "zyl_toolsBox/linkTarget.h"

namespace {

// The clock's time now in the strftime pattern; a fixed time is one the calendar shows, and so is the
// system's.
std::string timeText(const zyl_toolsBox::buildClock& clock, const char* pattern) {
    std::tm shown{};
    clock.calendar(clock.now(), shown);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, pattern, &shown));
}

}  // namespace

void writeHeaderFile(const std::string& headerFileName, const buildInfo& info, std::string_view lineEnd) {
    prepareHeaderFile(headerFileName, info, lineEnd)->commit();
}

std::unique_ptr<zyl_toolsBox::atomicFile> prepareHeaderFile(const std::string& headerFileName, const buildInfo& info,
                                                            std::string_view lineEnd) {
    const std::string guard = "APPVERSION_" + timeText(zyl_toolsBox::buildClock(), "%Y%m%d%H%M%S") + "_H";
    const std::string shortVersion = std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion);
    const std::string longVersion =
        shortVersion + "." + std::to_string(info.majorRevision) + "." + std::to_string(info.minorRevision);
    const std::string fullVersion = longVersion + " build " + std::to_string(info.buildNumber);

    auto file = std::make_unique<zyl_toolsBox::atomicFile>(headerFileName, "Unable to write header file");
    std::string text;
    // Every value starts in column 27; texts are quoted and copied as they are, escapes included.
    const auto define = [&text, lineEnd](const char* name, const std::string& value) {
        text.append("#define ").append(zyl_toolsBox::leftAligned(name, 18)).append(value).append(lineEnd);
    };
    const auto quoted = [&define](const char* name, const std::string& value) { define(name, '"' + value + '"'); };
    text.append("#ifndef ").append(guard).append(lineEnd).append("#define ").append(guard).append(lineEnd);
    text.append(lineEnd);
    quoted("COMPANY_NAME", info.companyName);
    quoted("PRODUCT_NAME", info.productName);
    quoted("FILE_DESCRIPTION", info.fileDescription);
    quoted("ORIGINAL_FILENAME", info.originalFilename);
    quoted("INTERNAL_NAME", info.internalName);
    quoted("COPYRIGHT", info.copyright);
    quoted("FULL_VERSION", fullVersion);
    quoted("LONG_VERSION", longVersion);
    quoted("SHORT_VERSION", shortVersion);
    quoted("BUILD_DATE", info.buildDate);
    define("BUILD_NUMBER", std::to_string(info.buildNumber));
    define("MAJOR_VERSION", std::to_string(info.majorVersion));
    define("MINOR_VERSION", std::to_string(info.minorVersion));
    define("MAJOR_REVISION", std::to_string(info.majorRevision));
    define("MINOR_REVISION", std::to_string(info.minorRevision));
    text.append(lineEnd).append("#endif // ").append(guard).append(lineEnd);
    file->write(text);
    return file;
}

incrementMode::incrementMode(const commandOptions& options) {
    zyl_toolsBox::printOut({"Auto-increment mode\n"});
    const zyl_toolsBox::buildClock clock;  // an invalid SOURCE_DATE_EPOCH ends the run before any file is touched
    zyl_toolsBox::folderLock lock(options.confFileName);
    // Under the lock: on Windows the comparison opens both files, which would keep another run from
    // replacing them.
    if (zyl_toolsBox::sameFile(options.headerFileName, options.confFileName))
        throw std::runtime_error("Unable to write header file: it is the configuration file");
    const storedBuildInfo stored = readStoredBuildInfo(options.confFileName);
    info = stored.record();
    if (info.buildNumber == std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Build number overflow: " + std::to_string(info.buildNumber) + " cannot be raised");
    ++info.buildNumber;
    info.buildDate = timeText(clock, "%Y-%m-%d %H:%M:%S");  // %F %T, which the Windows C library lacks
    // Both files are written and made ready before either is committed, so that the disk takes them in one go
    // and whatever can be known to fail does so before the configuration is raised: a raise without its header
    // would be a build number that no build carries. The header's line ends are the configuration's, so that
    // both look alike to the repository that holds them.
    const auto conf = prepareBuildInfo(options.confFileName, info, stored.lineEnd());
    const auto header = prepareHeaderFile(options.headerFileName, info, stored.lineEnd());
    conf->ready();
    header->ready();
    keepBeforeReplacing(options.confFileName, stored);
    lock.confirm(*conf);
    // A signal that ends the run waits until both files are in place. A header written in place (a device,
    // a stream) comes after the record, as a file would, so that no number goes out twice, and outside the
    // hold, since it may wait for a reader for as long as it likes.
    const bool inPlace = header->inPlace();
    {
        const zyl_toolsBox::atomicFile::endingSignalsHeld held;
        conf->commit();
        if (!inPlace) header->commit();
    }
    if (inPlace) header->commit();
}

incrementMode::~incrementMode() = default;
