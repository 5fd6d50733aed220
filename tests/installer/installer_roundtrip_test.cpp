// A data source written, extended, read back and removed through our four functions and the
// real installer, in private odbc.ini files.
//
// The installer reads ODBCSYSINI once per process and merges ~/.odbcinst.ini, so the settings
// are made before the first call and HOME is private too; this test needs a process of its own.
#include "fresh_process.h"
#include "installer_fixture.h"

#include <algorithm>
#include <array>

namespace installertest {
namespace {

class InstallerRoundTripTest : public InstallerTest {
protected:
    InstallerRoundTripTest()
        : iniDir_(),
          home_("HOME", (iniDir_ / "home").string()),
          systemIni_("ODBCSYSINI", iniDir_.str()),
          userIni_("ODBCINI", UserIni().string()) {
        fs::create_directories(iniDir_ / "home");
        testenv::WriteFile(iniDir_ / "odbcinst.ini", "");
        testenv::WriteFile(iniDir_ / "odbc.ini", "");
        testenv::WriteFile(UserIni(), "");
        LinkSystemCopyTo(MachineInstaller());
    }

    fs::path UserIni() const { return iniDir_ / "user-odbc.ini"; }

    testenv::TempDir iniDir_;
    testenv::ScopedEnv home_;
    testenv::ScopedEnv systemIni_;
    testenv::ScopedEnv userIni_;
};

// Splits a key list: names each ended by a NUL, the list by an empty name.
std::vector<std::string> KeyNames(const char* list, int length) {
    std::vector<std::string> names;
    for (int at = 0; at < length && list[at] != '\0';) {
        names.emplace_back(list + at);
        at += int(names.back().size()) + 1;
    }
    return names;
}

TEST_F(InstallerRoundTripTest, DataSourceIsWrittenListedAndRemoved) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_TRUE(SQLWriteDSNToIni("KestrineTest", "Kestrine ODBC Engine Interface"));
    ASSERT_TRUE(SQLWritePrivateProfileString("KestrineTest", "DBQ", "DEMODATA", "odbc.ini"));
    ASSERT_TRUE(SQLWritePrivateProfileString("KestrineTest", "Description", "Round trip", "odbc.ini"));

    const std::string written = testenv::ReadFile(UserIni());
    EXPECT_NE(written.find("[KestrineTest]"), std::string::npos) << written;
    EXPECT_NE(written.find("DEMODATA"), std::string::npos) << written;

    std::array<char, 513> value{};
    int length =
        SQLGetPrivateProfileString("KestrineTest", "DBQ", "", value.data(), int(value.size()), "odbc.ini");
    EXPECT_EQ(std::string(value.data()), "DEMODATA");
    EXPECT_EQ(length, 8);

    std::array<char, 513> keys{};
    length =
        SQLGetPrivateProfileString("KestrineTest", nullptr, "", keys.data(), int(keys.size()), "odbc.ini");
    std::vector<std::string> names = KeyNames(keys.data(), length);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"DBQ", "Description", "Driver"}));

    ASSERT_TRUE(SQLRemoveDSNFromIni("KestrineTest"));
    EXPECT_EQ(testenv::ReadFile(UserIni()).find("[KestrineTest]"), std::string::npos);
    value.fill('\0');
    SQLGetPrivateProfileString("KestrineTest", "DBQ", "gone", value.data(), int(value.size()), "odbc.ini");
    EXPECT_EQ(std::string(value.data()), "gone");

    EXPECT_TRUE(MessageBoxes().empty());
}

}  // namespace
}  // namespace installertest
