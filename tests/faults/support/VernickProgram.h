#pragma once
// Vernick as the fault tests run it: "-s -r" on version.xml, which writes version.h, on a private display
// that the first run starts, or without any display. Its files are checked against literal goldens of the
// bytes that it must write.

#include "Program.h"

class VernickProgram : public Program {
public:
    // The one instance that runs on the private display.
    static const Program& instance();
    // The one instance that runs without a display, as on a build machine.
    static const Program& headless();

    std::optional<long long> recordCounter(const std::string& record) const override;
    std::optional<long long> headerCounter(const std::string& header) const override;

    // The window id of the dialog of a run, once it is on the screen; empty when none came up.
    static std::string openDialog();
    // Accepts the dialog with that window id, as a user pressing Return does.
    static void accept(const std::string& window);

private:
    explicit VernickProgram(bool onDisplay);
    void prepareRun() const override;

    const bool onDisplay;
};
