// No installer library can be loaded: every bound function then tells the user and returns 0
// without touching the caller's buffer, and every call tries the load again.
//
// These tests run with LD_LIBRARY_PATH naming a folder whose "libodbcinst.so.2" is no library
// (see CMakeLists.txt), so that the search-order load fails as it does on a system without the
// installer.
#include "fresh_process.h"
#include "installer_fixture.h"

#include <algorithm>
#include <array>

namespace installertest {
namespace {

class MissingInstallerTest : public InstallerTest {
protected:
    void SetUp() override {
        if (freshprocess::RanElsewhere()) return;
        HMODULE searchOrderCopy = LoadLibraryA("odbccp32.dll");
        if (searchOrderCopy != nullptr) FreeLibrary(searchOrderCopy);
        ASSERT_EQ(searchOrderCopy, nullptr)
            << "the search order still finds an installer; LD_LIBRARY_PATH must name "
            << UNLOADABLE_INSTALLER_DIR;
    }
};

TEST_F(MissingInstallerTest, EveryFunctionReportsAndReturnsZeroLeavingTheBufferAlone) {
    if (freshprocess::RanElsewhere()) return;
    for (int i = 0; i < 4; ++i) frontEnd_.AnswerMessageBox(IDOK);
    std::array<char, 64> buffer;
    buffer.fill('q');

    EXPECT_FALSE(SQLWriteDSNToIni("KestrineTest", "Kestrine ODBC Engine Interface"));
    EXPECT_FALSE(SQLWritePrivateProfileString("KestrineTest", "DBQ", "DEMODATA", "odbc.ini"));
    EXPECT_EQ(SQLGetPrivateProfileString("KestrineTest", "DBQ", "fallback", buffer.data(), int(buffer.size()),
                                         "odbc.ini"),
              0);
    EXPECT_FALSE(SQLRemoveDSNFromIni("KestrineTest"));

    EXPECT_TRUE(std::ranges::all_of(buffer, [](char c) { return c == 'q'; })) << "the buffer was written";
    EXPECT_EQ(ghInstaller, nullptr);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u) << "each call tries the load again and reports again";
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, kNotInstalled);
        EXPECT_EQ(box.caption, kCaption);
        EXPECT_EQ(box.flags, kMessageFlags);
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST_F(MissingInstallerTest, LoadSucceedsOnceACopyAppears) {
    if (freshprocess::RanElsewhere()) return;
    frontEnd_.AnswerMessageBox(IDOK);
    EXPECT_EQ(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    ASSERT_EQ(MessageBoxes().size(), 1u);

    InstallSystemCopy(MachineInstaller(), "libodbcinst.so.2.0.0");
    EXPECT_NE(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    ASSERT_NE(ghInstaller, nullptr);
    EXPECT_TRUE(LoadedFromSystemDir(ghInstaller)) << ModuleFileName(ghInstaller);
    EXPECT_EQ(MessageBoxes().size(), 1u);
}

TEST_F(MissingInstallerTest, BrokenSystemCopyIsSetAsideAndNothingLoads) {
    if (freshprocess::RanElsewhere()) return;
    testenv::WriteFile(SystemCopy(), "broken\n");
    frontEnd_.AnswerMessageBox(IDOK);

    EXPECT_EQ(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    EXPECT_FALSE(fs::exists(SystemCopy()));
    EXPECT_EQ(testenv::ReadFile(BadCopy()), "broken\n");
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNotInstalled);
}

}  // namespace
}  // namespace installertest
