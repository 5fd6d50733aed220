// In a process whose installer is neither unixODBC's nor iODBC's (as the system's is on
// Windows), no odbc.ini file stands for the data sources, whatever HOME, ODBCINI or SYSODBCINI
// say: the library then locks, copies and creates no file of that name.
#include "installer/odbc_installer.h"

#include <gtest/gtest.h>

#include <test_env.h>

#include <filesystem>
#include <string>

namespace {

TEST(ForeignInstaller, NamesNoDataSourceFile) {
    testenv::TempDir home;
    const std::string userFile = home.str() + "/odbc.ini";
    testenv::ScopedEnv homeEnv("HOME", home.str());
    testenv::ScopedEnv user("ODBCINI", userFile.c_str());
    testenv::ScopedEnv system("SYSODBCINI", (home.str() + "/system.ini").c_str());

    CHAR value[8] = "x";
    EXPECT_EQ(SQLGetPrivateProfileString("Any", "Driver", "", value, sizeof value, ODBC_INI_NAME), 0);
    ASSERT_NE(ghInstaller, nullptr) << "the foreign installer was loaded";
    EXPECT_FALSE(InstallerHoldsConfigLock());

    for (UWORD mode : {ODBC_USER_DSN, ODBC_SYSTEM_DSN, ODBC_BOTH_DSN}) {
        SetInstallerMode(mode);
        CHAR file[MAX_PATH] = "";
        BOOL isSystem = FALSE;
        EXPECT_FALSE(GetDataSourceFileName(file, sizeof file, &isSystem)) << "mode " << mode << " named " << file;
        BeginDataSourceRequest();
        EXPECT_FALSE(GetDataSourceFileName(file, sizeof file, &isSystem)) << "within a request, mode " << mode;
        EndDataSourceRequest();
    }
    EXPECT_FALSE(std::filesystem::exists(userFile));
}

}  // namespace
