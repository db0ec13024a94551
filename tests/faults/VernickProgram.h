#pragma once
// Vernick as the fault tests run it: "-s -r" on version.xml, which writes version.h, on a private display
// that the first run starts. Its files are checked against the exact bytes that it writes for their values.

#include "Program.h"

class VernickProgram : public Program {
public:
    // The one instance.
    static const Program& instance();

    std::optional<long long> recordCounter(const std::string& record) const override;
    std::optional<long long> headerCounter(const std::string& header) const override;

    // The window id of the dialog of a run, once it is on the screen; empty when none came up.
    static std::string openDialog();
    // Accepts the dialog with that window id, as a user pressing Return does.
    static void accept(const std::string& window);

private:
    VernickProgram();
    void prepareRun() const override;
};
