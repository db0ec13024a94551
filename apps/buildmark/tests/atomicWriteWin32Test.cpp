// On Windows too, a file that may not be written stays exactly as it was, the run says which file
// failed, and no temporary is left behind.
#include <gtest/gtest.h>
#include <windows.h>

#include "buildmarkRun.h"
#include "platformText.h"
#include "sampleFiles.h"

using testsupport::ScratchFolder;

namespace {

using names = std::vector<std::string>;

// Marks `path` read-only for the life of the object, so that the scratch folder can be removed afterwards.
class readOnly {
public:
    explicit readOnly(std::string path) : path(std::move(path)) {
        EXPECT_TRUE(SetFileAttributesA(this->path.c_str(), FILE_ATTRIBUTE_READONLY)) << this->path;
    }
    ~readOnly() { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }
    bool stillReadOnly() const { return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY) != 0; }

private:
    std::string path;
};

}  // namespace

TEST(atomicWriteWin32, aReadOnlyFileStaysUntouched) {
    const struct {
        const char* readOnlyFile;
        std::string err;
    } cases[] = {
        {"appVersion.conf", confNotWrittenFor(reasons::denied)},
        {"appVersion.h", headerNotWrittenFor(reasons::denied)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readOnlyFile);
        ScratchFolder folder;
        folder.write("appVersion.conf", completeConf);
        folder.write("appVersion.h", earlierHeader);
        const readOnly locked(folder.file(c.readOnlyFile));
        const testsupport::Finished result = runBuildmark({"-i"}, folder.path());
        EXPECT_EQ(result.out, platformText(incrementOut));
        EXPECT_EQ(result.err, platformText(c.err));
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
        EXPECT_EQ(folder.read("appVersion.h"), earlierHeader);
        EXPECT_TRUE(locked.stillReadOnly());
        EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h"}));
    }
}

// A configuration that another program holds open without sharing cannot be read: the run says why and
// writes neither file.
TEST(atomicWriteWin32, aConfigurationHeldOpenSaysWhyItCannotBeRead) {
    ScratchFolder folder;
    folder.write("appVersion.conf", completeConf);
    folder.write("appVersion.h", earlierHeader);
    const HANDLE held = CreateFileA(folder.file("appVersion.conf").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const testsupport::Finished result = runBuildmark({"-i"}, folder.path());
    CloseHandle(held);
    EXPECT_EQ(result.err, platformText(confUnreadableFor(reasons::inUse)));
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(folder.read("appVersion.conf"), completeConf);
    EXPECT_EQ(folder.read("appVersion.h"), earlierHeader);
    EXPECT_EQ(folder.names(), (names{"appVersion.conf", "appVersion.h"}));
}
