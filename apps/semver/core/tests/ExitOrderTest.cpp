// As in the application's translation unit: a static initialiser sets up the record's pointer ahead of a
// process-wide console pointer, so that at exit the console goes first and may still use the record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/SemVer.h"

using core::semver::SemVer;

namespace {

[[maybe_unused]] const bool recordFirst = (SemVer::holder(), true);

bool recordDestroyed = false;

// The process-wide record, telling when it goes.
class WatchedRecord : public SemVer {
public:
    ~WatchedRecord() override { recordDestroyed = true; }
};

// Stands in for the log console, which may use the record until it is gone.
class Console {
public:
    virtual ~Console() {
        if (!recordDestroyed) return;
        std::fputs("the version record was destroyed before the console\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
};

std::unique_ptr<Console> console;

}  // namespace

// The check runs in the console's destructor at process exit and fails the run's exit status.
TEST(ExitOrder, RecordOutlivesTheConsole) {
    SemVer::holder() = std::make_unique<WatchedRecord>();
    console = std::make_unique<Console>();
    EXPECT_EQ(SemVer::holder().get(), SemVer::instance().get());
}
