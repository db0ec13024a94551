#pragma once
// The "-i" mode, the step a product's build runs each time: it raises the build number, stamps the
// build date, saves the configuration and writes the header of #define lines that the sources include.

#include <memory>
#include <string>
#include <string_view>

#include "buildInfo.h"
#include "commandOptions.h"

// Replaces `headerFileName` with the twenty-line header for `info`, guarded by the build clock's time, each
// line ended by `lineEnd`; throws std::runtime_error "Unable to write header file", or the clock's
// std::invalid_argument.
void writeHeaderFile(const std::string& headerFileName, const buildInfo& info,
                     std::string_view lineEnd = zyl_toolsBox::systemLineEnd);
// writeHeaderFile up to its last step: the file written but not yet committed.
std::unique_ptr<zyl_toolsBox::atomicFile> prepareHeaderFile(const std::string& headerFileName, const buildInfo& info,
                                                            std::string_view lineEnd = zyl_toolsBox::systemLineEnd);

class incrementMode {
public:
    // Runs the whole step on options.confFileName and options.headerFileName; throws the errors of
    // reading, of a build number that cannot be raised, of an invalid SOURCE_DATE_EPOCH and of both writes.
    explicit incrementMode(const commandOptions& options);
    virtual ~incrementMode();

private:
    buildInfo info;
};
