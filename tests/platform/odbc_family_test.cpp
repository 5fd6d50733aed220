// "odbccp32.dll" and "ODBC32.dll" name the installer and the Driver Manager of the family whose
// installer the process has loaded: iODBC's when its installer is loaded (also beside
// unixODBC's), else unixODBC's. Each case runs in a process of its own, which loads the
// installers of the case and keeps them.
#include <windows.h>

#include <gtest/gtest.h>

#include "fresh_process.h"

#include <test_env.h>

#include <dlfcn.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH * 4] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

struct FamilyCase {
    std::string name;
    std::vector<std::string> hostLoads;  // the installers the host has loaded, in this order
    std::string installer;
    std::string driverManager;
};

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << c.name; }

class OdbcFamily : public ::testing::TestWithParam<FamilyCase> {
protected:
    void SetUp() override {
        if (freshprocess::RanElsewhere()) return;
        for (const auto& library : GetParam().hostLoads)
            ASSERT_NE(dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
    }
};

TEST_P(OdbcFamily, InstallerAndDriverManagerAreOfTheLoadedInstallersFamily) {
    if (freshprocess::RanElsewhere()) return;
    const FamilyCase& c = GetParam();
    HMODULE installer = LoadLibraryA("ODBCCP32.DLL");
    ASSERT_NE(installer, nullptr);
    EXPECT_EQ(fs::path(ModulePath(installer)).filename(), c.installer);
    EXPECT_NE(GetProcAddress(installer, "SQLPostInstallerError"), nullptr);
    HMODULE driverManager = LoadLibraryA("ODBC32.dll");
    ASSERT_NE(driverManager, nullptr);
    EXPECT_EQ(fs::path(ModulePath(driverManager)).filename(), c.driverManager);
    EXPECT_NE(GetProcAddress(driverManager, "SQLDriverConnect"), nullptr);

    // The system directory is the folder of that installer; its copy there has its name.
    char systemDir[MAX_PATH] = "";
    ASSERT_GT(GetSystemDirectoryA(systemDir, sizeof systemDir), 0u);
    EXPECT_EQ(fs::path(systemDir), fs::path(ModulePath(installer)).parent_path());
    testenv::TempDir dir;
    fs::copy_file(ModulePath(installer), dir / c.installer);
    HMODULE copy = LoadLibraryA((dir.str() + "\\odbccp32.dll").c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ModulePath(copy), (dir / c.installer).string());

    FreeLibrary(copy);
    FreeLibrary(driverManager);
    FreeLibrary(installer);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, OdbcFamily,
    ::testing::Values(FamilyCase{"NoneLoaded", {}, "libodbcinst.so.2", "libodbc.so.2"},
                      FamilyCase{"UnixOdbc", {"libodbcinst.so.2"}, "libodbcinst.so.2", "libodbc.so.2"},
                      FamilyCase{"Iodbc", {"libiodbcinst.so.2"}, "libiodbcinst.so.2", "libiodbc.so.2"},
                      // An iODBC host whose driver brought unixODBC's installer in, in either order.
                      FamilyCase{"IodbcThenUnixOdbc", {"libiodbcinst.so.2", "libodbcinst.so.2"},
                                 "libiodbcinst.so.2", "libiodbc.so.2"},
                      FamilyCase{"UnixOdbcThenIodbc", {"libodbcinst.so.2", "libiodbcinst.so.2"},
                                 "libiodbcinst.so.2", "libiodbc.so.2"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
