#pragma once
// The "--init" mode: a console dialogue that creates or edits the build information.
// It offers each current value as the default, shows a summary and writes the file only on confirmation.

#include <string>

#include "buildInfo.h"
#include "commandOptions.h"

// Writes the question (and " [default]" when there is one) and " : ", then reads one line of standard
// input; the line as typed, or `defaultValue` when it is empty or the input has ended. Throws
// std::runtime_error "Answer too long: more than 16 MiB without a line end" for a longer line.
std::string askValue(const std::string& question, const std::string& defaultValue);

class initMode {
public:
    // Runs the whole dialogue on options.confFileName, locked only from the second reading to the write;
    // throws the errors of reading a file that is no regular file, of an answer too long, of the number answers
    // and of the write, and "The configuration changed while you were editing it" when the file changed during
    // the dialogue.
    explicit initMode(const commandOptions& options);
    virtual ~initMode();

private:
    // The eleven prompts, the summary and the confirmation; true when the record is to be written.
    bool askBuildInfo();
    // The eleven summary lines.
    void printBuildInfo() const;

    buildInfo info;
};
