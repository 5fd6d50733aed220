// The DSN Setup dialog's Test button, as a user meets it: ConfigDSN of the library's own
// objects with a scripted user, the connection test through unixODBC's Driver Manager to the
// client driver and the stand-in engine. Each test compares the whole transcript with a table.
#include "library_fixture.h"

#include "catalogue_seed.h"
#include "client_driver_probe.h"
#include "odbc_sandbox.h"
#include "probing_user.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using dialogtest::Box;
using dialogtest::Join;
using dialogtest::OpeningLines;

const std::string kPrefix = "[Kestrine][ODBC Client Interface]";
const std::string kErrors = "Errors during connection";
const std::string kSuccessful = Box("Connection successful!", 0x40, IDOK, "Test Connection");
const std::string kWithInfo =
    Box("Connection completed successful, possibly with a nonfatal error. ", 0x40, IDOK, "Test Connection");
const std::string kEndCancel = "end 108 -> 2";

std::string Record(const std::string& text) { return Box(kPrefix + text, 0x10, IDOK, kErrors); }

std::string SetupState(const std::string& name, const std::string& database, int entries, bool ok,
                       const std::string& description = dialogtest::kDriver) {
    const char* onOff = ok ? "on" : "off";
    return "state 108 name=\"" + name + "\" description=\"" + description + "\" database=\"" + database +
           "\" entries=" + std::to_string(entries) + " ok=" + onOff + " test=" + onOff;
}

// A scripted user who can change the world just before the dialog waits for a given step.
class ActingUser : public dialogtest::ProbingUser {
public:
    void BeforeStep(int step, std::function<void()> action) { actions_[step] = std::move(action); }
    bool WaitForInput(HWND dialog) override {
        auto action = actions_.find(++waits_);
        if (action != actions_.end()) action->second();
        return ProbingUser::WaitForInput(dialog);
    }

private:
    int waits_ = 0;
    std::map<int, std::function<void()>> actions_;
};

class TestButton : public ::testing::Test {
protected:
    TestButton() {
        coretest::UseLibraryResources();
        setlocale(LC_ALL, "C.UTF-8");
        user.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    ~TestButton() override {
        EXPECT_EQ(user.PendingSteps(), 0u) << "scripted steps left unused";
        EXPECT_EQ(probe.LiveHandles(), 0) << "an ODBC handle stays allocated";
    }

    BOOL Configure(WORD request, const std::vector<std::string>& pairs) {
        const std::string attributes = odbcenv::Attributes(pairs);
        return ConfigDSN(user.ParentWindow(), request, dialogtest::kDriver, attributes.c_str());
    }
    void StoreUserIni(const std::string& section) {
        testenv::WriteFile(sandbox.UserIni(), "[Old]\nDriver=" + odbcenv::ClientDriverProbe::Path() + "\n" + section);
    }
    // Presses Test with the user answering each of `boxes` boxes, then Cancel.
    void PressTest(int boxes) {
        user.Click(IDC_TEST);
        for (int i = 0; i < boxes; ++i) user.AnswerMessageBox(IDOK);
        user.Click(IDCANCEL);
    }

    odbcenv::OdbcSandbox sandbox;
    testenv::ScopedEnv components{"KSTR_COMPONENT_DIR", testenv::BuildLibDir()};
    odbcenv::ClientDriverProbe probe;
    ActingUser user;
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
    StoreUserIni("Description=Old\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=/nonexistent/libtr.so\n");
    PressTest(2);
    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(user.Lines(),
              Join({OpeningLines(),
                    {SetupState("Old", "DEMODATA", 1, true, "Old"), "cursor wait", kWithInfo,
                     Record("The translation library \"/nonexistent/libtr.so\" cannot be loaded (/nonexistent/"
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
                     Record("[Engine]The database \"SALES\" is not in the engine's catalogue (status 2301)"),
                     "cursor arrow", kEndCancel}}));
}

// A record longer than 511 bytes (the translator's, which names a long path twice) ends the
// report without being shown; the records before it are shown.
TEST_F(TestButton, LongRecordEndsTheReport) {
    const std::string path = "/nonexistent/" + std::string(300, 'p') + "/libtr.so";
    StoreUserIni("Description=Old\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=" + path + "\n");
    PressTest(2);
    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(user.Lines(), Join({OpeningLines(),
                                  {SetupState("Old", "DEMODATA", 1, true, "Old"), "cursor wait", kWithInfo,
                                   Record("String data, right truncated"), "cursor arrow", kEndCancel}}));
}

// What the database box shows at the click counts, not what odbc.ini holds for the DSN.
TEST_F(TestButton, UsesTheDatabaseBoxNotTheStoredKey) {
    StoreUserIni("Description=Old\nDBQ=NOSUCH\nOpenMode=0\nTranslationDLL=\n");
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
