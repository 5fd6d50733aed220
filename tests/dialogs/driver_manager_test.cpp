// The connection test goes through the Driver Manager of the process: iODBC's in a host that
// has loaded iODBC's installer, unixODBC's otherwise; and where no Driver Manager loads, it
// fails with boxes that say so. Each test runs in a process of its own (the Driver Manager
// stays loaded once bound).
#include "fresh_process.h"
#include "library_fixture.h"

#include "client_driver_probe.h"
#include "driver_manager/driver_manager.h"
#include "dialogs/test_connection.h"
#include "odbc_sandbox.h"
#include "probing_user.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using dialogtest::Box;
using dialogtest::RecordBox;
using dialogtest::SummaryBox;

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH * 4] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

class DriverManagerChoice : public ::testing::Test {
protected:
    void SetUp() override {
        if (freshprocess::RanElsewhere()) return;
        coretest::UseLibraryResources();
        setlocale(LC_ALL, "C.UTF-8");
        frontEnd.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        if (freshprocess::RanElsewhere()) return;
        EXPECT_EQ(frontEnd.PendingSteps(), 0u);
        EXPECT_EQ(probe.LiveHandles(), 0) << "an ODBC handle stays allocated";
    }
    BOOL Test(const std::string& database, int boxes) {
        record.Set(KEY_DBQ, database);
        record.Set(KEY_TRANSLATEDLL, "");
        for (int i = 0; i < boxes; ++i) frontEnd.AnswerMessageBox(IDOK);
        return TestConnection(frontEnd.ParentWindow());
    }

    odbcenv::OdbcSandbox sandbox;
    odbcenv::ClientDriverProbe probe;
    talwin::ScriptedFrontEnd frontEnd;
    coretest::AttributeRecord record;
};

TEST_F(DriverManagerChoice, UnixOdbcHostConnectsThroughUnixOdbc) {
    if (freshprocess::RanElsewhere()) return;
    EXPECT_TRUE(Test("DEMODATA", 1));
    EXPECT_EQ(frontEnd.TranscriptLines(),
              (std::vector<std::string>{"cursor wait", SummaryBox("Connection successful!"), "cursor arrow"}));
    ASSERT_NE(ghDriverManager, nullptr);
    EXPECT_EQ(std::filesystem::path(ModulePath(ghDriverManager)).filename(), "libodbc.so.2");
}

TEST_F(DriverManagerChoice, IodbcHostConnectsThroughIodbcAndReadsItsDiagnostics) {
    if (freshprocess::RanElsewhere()) return;
    // iODBC reads the drivers from ODBCINSTINI (the user's) and SYSODBCINSTINI (the system's);
    // unixODBC would read ODBCINSTINI as a name inside ODBCSYSINI.
    const std::string drivers = (sandbox.Root() / "etc" / "odbcinst.ini").string();
    testenv::ScopedEnv userDrivers("ODBCINSTINI", drivers);
    testenv::ScopedEnv systemDrivers("SYSODBCINSTINI", drivers);
    ASSERT_NE(dlopen("libiodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
    EXPECT_TRUE(Test("DEMODATA", 1));
    ASSERT_NE(ghDriverManager, nullptr);
    EXPECT_EQ(std::filesystem::path(ModulePath(ghDriverManager)).filename(), "libiodbc.so.2");
    EXPECT_EQ(dlopen("libodbc.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "unixODBC's Driver Manager was loaded too";

    // A refusal's record comes back through iODBC's SQLError.
    EXPECT_FALSE(Test("NOSUCH", 1));
    EXPECT_EQ(frontEnd.TranscriptLines(),
              (std::vector<std::string>{
                  "cursor wait", SummaryBox("Connection successful!"), "cursor arrow", "cursor wait",
                  RecordBox("[Engine]The database \"NOSUCH\" is not in the engine's catalogue"),
                  "cursor arrow"}));
}

}  // namespace
