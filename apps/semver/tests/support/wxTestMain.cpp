// The entry of the in-process GUI tests: a private X display, then the toolkit started once for all
// tests, with the application object that the program under test declares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "XvfbServer.h"

namespace {

// A toolkit assertion is a fault of the code under test, never a box waiting for a click.
void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << function.utf8_str() << ": " << condition.utf8_str() << " " << message.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to register them) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    // The expected headers carry their build dates in UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    testsupport::XvfbServer display;
    wxSetAssertHandler(failOnAssert);
    if (!wxEntryStart(argc, argv)) return 1;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Info);  // the toolkit's debug chatter, such as repeated image handlers
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
