// No Driver Manager can be loaded (the tests run with LD_LIBRARY_PATH naming a folder whose
// "libodbc.so.2" is no library, see CMakeLists.txt): the connection test says why and fails,
// and every Driver Manager call fails as a Driver Manager fails a call it cannot serve.
#include "fresh_process.h"
#include "library_fixture.h"

#include "driver_manager/driver_manager.h"
#include "dialogs/test_connection.h"
#include "odbc_sandbox.h"
#include "probing_user.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using dialogtest::Box;

const std::string kMissing = "The ODBC Driver Manager (ODBC32.DLL) could not be loaded, so no connection can be made.";

// SetUp, TearDown and each test body begin with the same RanElsewhere guard, so a test added here
// needs it too; without it, the body would run with no resources loaded and no failure handler
// set.
class MissingDriverManager : public ::testing::Test {
protected:
    void SetUp() override {
        if (freshprocess::RanElsewhere()) return;
        coretest::UseLibraryResources();
        setlocale(LC_ALL, "C.UTF-8");
        frontEnd.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        // Checks the precondition of both tests. A module that does load is released before the
        // assertion, and a fatal failure in SetUp keeps the test body from running.
        HMODULE found = LoadLibraryA("ODBC32.dll");
        if (found != nullptr) FreeLibrary(found);
        ASSERT_EQ(found, nullptr) << "a Driver Manager still loads; LD_LIBRARY_PATH must name " UNLOADABLE_DM_DIR;
    }
    void TearDown() override {
        if (freshprocess::RanElsewhere()) return;
        EXPECT_EQ(frontEnd.PendingSteps(), 0u);
    }

    odbcenv::OdbcSandbox sandbox;
    talwin::ScriptedFrontEnd frontEnd;
    coretest::AttributeRecord record;
};

TEST_F(MissingDriverManager, ConnectionTestSaysWhyAndFails) {
    if (freshprocess::RanElsewhere()) return;
    record.Set(KEY_DBQ, "DEMODATA");
    // One answer for the load error and one for the summary that follows it. TearDown expects no
    // step to be left over, so the count must match the boxes shown.
    frontEnd.AnswerMessageBox(IDOK);
    frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(TestConnection(frontEnd.ParentWindow()));
    // The load error appears while the wait cursor is still set; the summary comes only after the
    // arrow is back.
    EXPECT_EQ(frontEnd.TranscriptLines(),
              (std::vector<std::string>{
                  "cursor wait", Box(kMissing, MB_ICONERROR, IDOK, "ODBC Driver Manager Error"),
                  "cursor arrow",
                  Box("Failed to allocate memory for the environment handle.", MB_ICONERROR, IDOK,
                      "Errors during connection")}));
    EXPECT_EQ(ghDriverManager, nullptr);
}

TEST_F(MissingDriverManager, EveryCallFailsWithoutAHandle) {
    if (freshprocess::RanElsewhere()) return;
    // One answer for each of the seven calls below, from SQLAllocEnv to SQLFreeEnv.
    for (int i = 0; i < 7; ++i) frontEnd.AnswerMessageBox(IDOK);
    // Both handles start as a non-null dummy, so the null checks below prove that the failing
    // calls cleared their output.
    SQLHENV henv = reinterpret_cast<SQLHENV>(1);
    SQLHDBC hdbc = reinterpret_cast<SQLHDBC>(1);
    EXPECT_EQ(SQLAllocEnv(&henv), SQL_ERROR);
    EXPECT_EQ(henv, nullptr);
    // henv is null by now, so this call and the later ones report an invalid handle, while
    // SQLAllocEnv, which takes no input handle, reports SQL_ERROR.
    EXPECT_EQ(SQLAllocConnect(henv, &hdbc), SQL_INVALID_HANDLE);
    EXPECT_EQ(hdbc, nullptr);
    SQLCHAR text[64] = "";
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLDriverConnect(hdbc, nullptr, text, 0, text, sizeof text, &length, SQL_DRIVER_NOPROMPT),
              SQL_INVALID_HANDLE);
    SQLCHAR state[6] = "";
    SQLINTEGER native = 0;
    EXPECT_EQ(SQLError(henv, hdbc, SQL_NULL_HSTMT, state, &native, text, sizeof text, &length), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDisconnect(hdbc), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLFreeConnect(hdbc), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLFreeEnv(henv), SQL_INVALID_HANDLE);
    EXPECT_EQ(frontEnd.MessageBoxes().size(), 7u) << "each call tries the load again and says so";
}

}  // namespace
