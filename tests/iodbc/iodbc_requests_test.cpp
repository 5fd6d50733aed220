// Silent add, configure and remove through iODBC's SQLConfigDataSource write iODBC's odbc.ini
// (ODBCINI for a user data source, SYSODBCINI for a system one), read back byte for byte and
// through iODBC's own SQLGetPrivateProfileString; a refusal's text and code reach iODBC's
// SQLInstallerError, after iODBC has unloaded the library; iodbctest connects to what an add
// wrote.
#include "closed_folders.h"
#include "iodbc_host.h"
#include "run_needs.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <ostream>
#include <string>
#include <vector>

namespace {

using iodbctest::IodbcHost;

struct Scope {
    const char* name;
    WORD add;
    WORD configure;
    WORD remove;
    UWORD mode;
};

void PrintTo(const Scope& scope, std::ostream* out) { *out << scope.name; }

const Scope kUser{"User", ODBC_ADD_DSN, ODBC_CONFIG_DSN, ODBC_REMOVE_DSN, ODBC_USER_DSN};
const Scope kSystem{"System", ODBC_ADD_SYS_DSN, ODBC_CONFIG_SYS_DSN, ODBC_REMOVE_SYS_DSN, ODBC_SYSTEM_DSN};

// A data source as iODBC writes it: its line in [ODBC Data Sources] names the driver of the
// request, its Driver key the client driver's file.
std::string StoredSales(const std::string& description) {
    return "[ODBC Data Sources]\n"
           "Sales = Kestrine ODBC Engine Interface\n"
           "\n"
           "[Sales]\n"
           "Driver            = " + testenv::BuildLibDir() + "/libtalclidr.so\n"
           "Description       = " + description + "\n"
           "DBQ               = DEMODATA\n"
           "OpenMode          = 0\n"
           "TranslationDLL    = \n"
           "TranslationOption = \n";
}

class IodbcRequests : public ::testing::TestWithParam<Scope> {
protected:
    std::filesystem::path Ini() const {
        return GetParam().mode == ODBC_SYSTEM_DSN ? host.Sandbox().SystemIni() : host.Sandbox().UserIni();
    }
    std::filesystem::path OtherIni() const {
        return GetParam().mode == ODBC_SYSTEM_DSN ? host.Sandbox().UserIni() : host.Sandbox().SystemIni();
    }
    std::string Stored(const std::string& section, const std::string& key) const {
        return host.ProfileString(GetParam().mode, section, key);
    }

    IodbcHost host;
};

TEST_P(IodbcRequests, AddConfigureAndRemoveWriteIodbcsFile) {
    // Where the folders take no new file (iodbc_closed_tests) the installer writes in place, and
    // iODBC's mode must be kept across each of its calls there too.
    const testenv::ClosedFolders closed({Ini().parent_path(), OtherIni().parent_path()});
    ASSERT_TRUE(closed.TakeNoNewFile());
    ASSERT_TRUE(host.ConfigDataSource(GetParam().add, {"DSN=Sales", "DBQ=DEMODATA"}));
    EXPECT_EQ(testenv::ReadFile(Ini()), StoredSales("Kestrine ODBC Engine Interface"));
    EXPECT_EQ(testenv::ReadFile(OtherIni()), "");
    EXPECT_EQ(Stored("ODBC Data Sources", "Sales"), "Kestrine ODBC Engine Interface");
    EXPECT_EQ(Stored("Sales", "DBQ"), "DEMODATA");
    EXPECT_EQ(Stored("Sales", "Driver"), testenv::BuildLibDir() + "/libtalclidr.so");

    ASSERT_TRUE(host.ConfigDataSource(GetParam().configure, {"DSN=Sales", "Description=Quarterly figures"}));
    EXPECT_EQ(testenv::ReadFile(Ini()), StoredSales("Quarterly figures"));
    EXPECT_EQ(Stored("Sales", "Description"), "Quarterly figures");
    EXPECT_EQ(testenv::ReadFile(OtherIni()), "");

    ASSERT_TRUE(host.ConfigDataSource(GetParam().remove, {"DSN=Sales"}));
    EXPECT_EQ(testenv::ReadFile(Ini()), "[ODBC Data Sources]\n");
    EXPECT_EQ(Stored("Sales", "DBQ"), "<none>");
    EXPECT_EQ(testenv::ReadFile(OtherIni()), "");
}

// What an add wrote is a data source that iODBC's own client connects to, through the client
// driver; a database the engine does not know comes back as the driver's diagnostic.
TEST_P(IodbcRequests, IodbctestConnectsToTheAddedDataSource) {
    if (host.Sandbox().RunProgram("command -v iodbctest").status != 0)
        return testenv::SkipForWantOf("iodbctest", "iodbctest is not installed (Debian's package iodbc)");
    ASSERT_TRUE(host.ConfigDataSource(GetParam().add, {"DSN=Sales", "DBQ=DEMODATA"}));
    // iodbctest asks for statements until its input ends.
    auto connected = host.Sandbox().RunProgram(iodbctest::ClientPrefix() + "iodbctest 'DSN=Sales' < /dev/null");
    EXPECT_EQ(connected.status, 0) << connected.output;
    EXPECT_NE(connected.output.find("Driver: 01.00.0000 (libtalclidr.so)"), std::string::npos) << connected.output;

    auto refused =
        host.Sandbox().RunProgram(iodbctest::ClientPrefix() + "iodbctest 'DSN=Sales;DBQ=NOSUCH' < /dev/null");
    EXPECT_EQ(refused.output.find("Driver: "), std::string::npos) << refused.output;
    // The engine's status once, as the native error iodbctest prints in parentheses.
    EXPECT_NE(refused.output.find("[Engine]The database \"NOSUCH\" is not in the engine's catalogue (2301) "
                                  "SQLSTATE=08004"),
              std::string::npos)
        << refused.output;
}

// iODBC writes through the same copy: a hard link of its file stays one file, and a full disk
// refuses the request, saying so, and leaves the file as it was.
TEST_P(IodbcRequests, AFileOfTwoNamesStaysOneFile) {
    const auto otherName = host.Sandbox().Root() / "shared.ini";
    std::filesystem::create_hard_link(Ini(), otherName);
    ASSERT_TRUE(host.ConfigDataSource(GetParam().add, {"DSN=Sales", "DBQ=DEMODATA"}));
    EXPECT_EQ(testenv::ReadFile(Ini()), StoredSales("Kestrine ODBC Engine Interface"));
    EXPECT_EQ(testenv::ReadFile(otherName), testenv::ReadFile(Ini()));
    EXPECT_EQ(std::filesystem::hard_link_count(Ini()), 2u);
}

TEST_P(IodbcRequests, AFullDiskRefusesTheRequestAndLeavesTheFile) {
    if (testenv::kClosedFolders || geteuid() != 0) GTEST_SKIP() << "a tmpfs is mounted as root";
    const auto small = host.Sandbox().Root() / "small";
    std::filesystem::create_directories(small);
    if (mount("kestrine-test", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs here";
    const auto file = small / "odbc.ini";
    const std::string before = "[ODBC Data Sources]\nKept = Other Tool\n\n[Kept]\nDriver = Other Tool\n";
    testenv::WriteFile(file, before);
    {
        std::FILE* filler = std::fopen((small / "filler").c_str(), "wb");
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    testenv::ScopedEnv ini(GetParam().mode == ODBC_SYSTEM_DSN ? "SYSODBCINI" : "ODBCINI", file.string());

    EXPECT_FALSE(host.ConfigDataSource(GetParam().add, {"DSN=Sales", "DBQ=DEMODATA"}));
    const auto errors = host.InstallerErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text.find("not enough space"), std::string::npos) << errors[0].text;
    EXPECT_EQ(testenv::ReadFile(file), before);
    umount2(small.c_str(), MNT_DETACH);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> pairs;
    DWORD code;
    std::string text;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class IodbcRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(IodbcRefusals, TextAndCodeReachIodbcsErrorQueue) {
    IodbcHost host;
    EXPECT_FALSE(host.ConfigDataSource(ODBC_ADD_DSN, GetParam().pairs));
    const auto errors = host.InstallerErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, GetParam().code);
    EXPECT_EQ(errors[0].text, GetParam().text);
    // iODBC's own record of the failed request comes after the library's.
    EXPECT_EQ(errors[1].code, static_cast<DWORD>(ODBC_ERROR_REQUEST_FAILED));
    EXPECT_EQ(testenv::ReadFile(host.Sandbox().UserIni()), "");
    EXPECT_EQ(testenv::ReadFile(host.Sandbox().SystemIni()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IodbcRefusals,
    ::testing::Values(
        RefusalCase{"UnknownDatabase", {"DSN=Sales", "DBQ=NOSUCH"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
                    "Failed to gather information on the remote database. No named database of that name is "
                    "catalogued."},
        RefusalCase{"BadName", {"DSN=Semi;colon", "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
                    "'Semi;colon' cannot be used as a data source name. Make sure that\nthe first character is a "
                    "letter, that it contains at least\none non-blank character, and that it doesn't contain any "
                    "of\nthe following characters: [ ] { } ( ) ? * = ! @ , ;"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Scopes, IodbcRequests, ::testing::Values(kUser, kSystem),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
