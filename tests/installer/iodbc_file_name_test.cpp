// In a process that has iODBC's installer loaded, the installer binding is iODBC's, and the
// data-source file is the one iODBC's rules name for its configuration mode: ODBCINI, else
// $HOME/.odbc.ini, for the user (also in the mode of both); SYSODBCINI, else /etc/odbc.ini, for
// the system. Each case runs in a process of its own.
#include "installer/odbc_installer.h"

#include <gtest/gtest.h>

#include <test_env.h>

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct FileCase {
    const char* name;
    UWORD mode;
    std::optional<std::string> odbcIni;     // ODBCINI
    std::optional<std::string> sysOdbcIni;  // SYSODBCINI
    std::string expected;                   // "~" stands for HOME
    bool system;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class IodbcFileName : public ::testing::TestWithParam<FileCase> {};

TEST_P(IodbcFileName, FollowsIodbcsRulesForItsMode) {
    const FileCase& c = GetParam();
    testenv::TempDir home;
    testenv::ScopedEnv homeEnv("HOME", home.str());
    testenv::ScopedEnv user("ODBCINI", c.odbcIni ? c.odbcIni->c_str() : nullptr);
    testenv::ScopedEnv system("SYSODBCINI", c.sysOdbcIni ? c.sysOdbcIni->c_str() : nullptr);
    void* iodbc = dlopen("libiodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(iodbc, nullptr) << dlerror();
    auto setMode = reinterpret_cast<BOOL (*)(UWORD)>(dlsym(iodbc, "SQLSetConfigMode"));
    ASSERT_NE(setMode, nullptr);
    ASSERT_TRUE(setMode(c.mode));

    CHAR file[MAX_PATH] = "";
    BOOL isSystem = !c.system;
    ASSERT_TRUE(GetDataSourceFileName(file, sizeof file, &isSystem));
    std::string expected = c.expected;
    if (expected.front() == '~') expected = home.str() + expected.substr(1);
    EXPECT_EQ(std::string(file), expected);
    EXPECT_EQ(isSystem, c.system ? TRUE : FALSE);

    char loaded[MAX_PATH] = "";
    GetModuleFileNameA(ghInstaller, loaded, sizeof loaded);
    EXPECT_EQ(std::filesystem::path(loaded).filename(), "libiodbcinst.so.2");
    EXPECT_TRUE(InstallerListsDataSources());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IodbcFileName,
    ::testing::Values(FileCase{"UserNamed", ODBC_USER_DSN, "/srv/odbc/user.ini", "/srv/odbc/sys.ini",
                               "/srv/odbc/user.ini", false},
                      FileCase{"UserInHome", ODBC_USER_DSN, std::nullopt, "/srv/odbc/sys.ini", "~/.odbc.ini", false},
                      FileCase{"BothIsTheUsers", ODBC_BOTH_DSN, std::nullopt, std::nullopt, "~/.odbc.ini", false},
                      FileCase{"SystemNamed", ODBC_SYSTEM_DSN, "/srv/odbc/user.ini", "/srv/odbc/sys.ini",
                               "/srv/odbc/sys.ini", true},
                      FileCase{"SystemInEtc", ODBC_SYSTEM_DSN, "/srv/odbc/user.ini", std::nullopt, "/etc/odbc.ini",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
