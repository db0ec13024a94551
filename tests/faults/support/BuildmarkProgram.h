#pragma once
// Buildmark as the fault tests run it: "-i" on appVersion.conf, which writes appVersion.h.
// Its files are checked with the program's own reader and writers, so any byte out of place shows.

#include "Program.h"

class BuildmarkProgram : public Program {
public:
    // The one instance.
    static const Program& instance();

    std::optional<long long> recordCounter(const std::string& record) const override;
    std::optional<long long> headerCounter(const std::string& header) const override;

private:
    BuildmarkProgram();
};
