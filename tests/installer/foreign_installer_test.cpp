// In a process whose installer is neither unixODBC's nor iODBC's (as the system's is on
// Windows), no odbc.ini file stands for the data sources, whatever HOME, ODBCINI or SYSODBCINI
// say: the library then locks, copies and creates no file of that name. Such an installer
// takes a driver by its description, which the library finds for a driver's Windows path.
#include "installer/odbc_installer.h"

#include <gtest/gtest.h>

#include <test_env.h>

#include <dlfcn.h>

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

// The client driver's path as the library writes it, in lower case, is the registered driver
// of that file, whose description the installer is given; a file it does not know, or a plain
// name, is passed on as it stands.
TEST(ForeignInstaller, TakesTheDriverByTheDescriptionOfItsFile) {
    const struct {
        const char* driver;
        const char* written;
    } cases[] = {
        {"c:\\program files\\kestrine\\talclidr.dll", "Kestrine ODBC Client Interface"},
        {"C:\\Program Files\\Kestrine\\TALCLIDR.DLL", "Kestrine ODBC Client Interface"},
        {"c:\\program files\\kestrine\\talclidr.dl", "c:\\program files\\kestrine\\talclidr.dl"},
        {"talclidr.dll", "talclidr.dll"},
    };
    ASSERT_TRUE(SQLWriteDSNToIni("First", "talclidr.dll"));
    void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(installer, nullptr);
    auto written = reinterpret_cast<const char* (*)()>(dlsym(installer, "foreign_written_driver"));
    ASSERT_NE(written, nullptr) << "the foreign installer is the one loaded";
    for (const auto& c : cases) {
        EXPECT_TRUE(SQLWriteDSNToIni("Data source", c.driver));
        EXPECT_STREQ(written(), c.written) << c.driver;
    }
    dlclose(installer);
}

}  // namespace
