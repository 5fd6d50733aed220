// The DSN Setup dialog's Test button, as a user meets it: ConfigDSN of the library's own
// objects with a scripted user, the connection test through unixODBC's Driver Manager to the
// client driver and the stand-in engine. Each test compares the whole transcript with a table.
#include "dialog_fixture.h"

#include "catalogue_seed.h"
#include "client_driver_probe.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dialogtest::Box;
using dialogtest::Join;
using dialogtest::OpeningLines;
using dialogtest::RecordBox;

const std::string kSuccessful = dialogtest::SummaryBox("Connection successful!");
const std::string kWithInfo = dialogtest::SummaryBox("Connection completed successful, possibly with a nonfatal error. ");
const std::string kEndCancel = "end 108 -> 2";

std::string SetupState(const std::string& name, const std::string& database, int entries, bool ok,
                       const std::string& description = dialogtest::kDriver) {
    return dialogtest::SetupState(name, description, database, entries, ok);
}

class TestButton : public dialogtest::DialogTest {
protected:
    ~TestButton() override { EXPECT_EQ(probe.LiveHandles(), 0) << "an ODBC handle stays allocated"; }

    // The data source [Old] of the client driver, with these further keys.
    void StoreOld(const std::string& section) {
        StoreUserIni("[Old]\nDriver=" + odbcenv::ClientDriverProbe::Path() + "\n" + section);
    }
    // Presses Test with the user answering each of `boxes` boxes, then Cancel.
    void PressTest(int boxes) {
        user.Click(IDC_TEST);
        for (int i = 0; i < boxes; ++i) user.AnswerMessageBox(IDOK);
        user.Click(IDCANCEL);
    }

    odbcenv::ClientDriverProbe probe;
};

TEST_F(TestButton, CataloguedDatabaseConnects) {
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Choose(IDC_DATABASE, "DEMODATA");
    PressTest(1);
    EXPECT_FALSE(Configure(ODBC_ADD_DSN, {}));
    EXPECT_EQ(user.Lines(), Join({OpeningLines(),
                                  {SetupState("", "", 1, false), SetupState("Fresh", "", 1, false),
                                   SetupState("Fresh", "DEMODATA", 1, true), "cursor wait", kSuccessful,
                                   "cursor arrow", kEndCancel}}));
    EXPECT_FALSE(odbcenv::OdbcSandbox::ReadSection(sandbox.UserIni(), "Fresh")) << "the test stores nothing";
}

TEST_F(TestButton, WarningShowsTheSummaryThenEachRecord) {
    StoreOld("Description=Old\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=/nonexistent/libtr.so\n");
    PressTest(2);
    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(user.Lines(),
              Join({OpeningLines(),
                    {SetupState("Old", "DEMODATA", 1, true, "Old"), "cursor wait", kWithInfo,
                     RecordBox("The translation library \"/nonexistent/libtr.so\" cannot be loaded (/nonexistent/"
                            "libtr.so: cannot open shared object file: No such file or directory); the connection "
                            "has no translation"),
                     "cursor arrow", kEndCancel}}));
}

// The database goes from the catalogue while the dialog is open: the refusal is the driver's
// record alone, in its own box.
TEST_F(TestButton, RefusedConnectionShowsOnlyTheDriversRecords) {
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(), {"SALES"}));
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Choose(IDC_DATABASE, "SALES");
    user.BeforeStep(3, [&] { ASSERT_TRUE(enginetest::RemoveAllNamedDatabases(sandbox.DataDir())); });
    PressTest(1);
    EXPECT_FALSE(Configure(ODBC_ADD_DSN, {}));
    EXPECT_EQ(user.Lines(),
              Join({OpeningLines(),
                    {SetupState("", "", 2, false), SetupState("Fresh", "", 2, false),
                     SetupState("Fresh", "SALES", 2, true), "cursor wait",
                     RecordBox("[Engine]The database \"SALES\" is not in the engine's catalogue"),
                     "cursor arrow", kEndCancel}}));
}

// A record longer than 511 bytes (the translator's, which names a long path twice) ends the
// report without being shown; the records before it are shown.
TEST_F(TestButton, LongRecordEndsTheReport) {
    const std::string path = "/nonexistent/" + std::string(300, 'p') + "/libtr.so";
    StoreOld("Description=Old\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=" + path + "\n");
    PressTest(2);
    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(user.Lines(), Join({OpeningLines(),
                                  {SetupState("Old", "DEMODATA", 1, true, "Old"), "cursor wait", kWithInfo,
                                   RecordBox("String data, right truncated"), "cursor arrow", kEndCancel}}));
}

// What the database box shows at the click counts, not what odbc.ini holds for the DSN.
TEST_F(TestButton, UsesTheDatabaseBoxNotTheStoredKey) {
    StoreOld("Description=Old\nDBQ=NOSUCH\nOpenMode=0\nTranslationDLL=\n");
    user.AnswerMessageBox(IDOK);  // the stored database is missing (1016)
    user.Choose(IDC_DATABASE, "DEMODATA");
    PressTest(1);
    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(user.Lines(),
              Join({{"cursor wait", "cursor arrow",
                     Box("The database selected for DSN Old does not exist. Please select another database.", 0x10),
                     "dialog 108 \"Kestrine ODBC Engine DSN Setup\""},
                    {SetupState("Old", "", 1, false, "Old"), SetupState("Old", "DEMODATA", 1, true, "Old"),
                     "cursor wait", kSuccessful, "cursor arrow", kEndCancel}}));
}

// A catalogued name holding ";DRIVER={other}" reaches the client driver whole, as one value:
// the connection is made to that very database.
TEST_F(TestButton, DatabaseNameCannotRedirectTheConnection) {
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(), {"X;DRIVER={other}"}));
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Choose(IDC_DATABASE, "X;DRIVER={other}");
    PressTest(1);
    EXPECT_FALSE(Configure(ODBC_ADD_DSN, {}));
    EXPECT_EQ(user.Lines(), Join({OpeningLines(),
                                  {SetupState("", "", 2, false), SetupState("Fresh", "", 2, false),
                                   SetupState("Fresh", "X;DRIVER={other}", 2, true), "cursor wait", kSuccessful,
                                   "cursor arrow", kEndCancel}}));
}

}  // namespace
