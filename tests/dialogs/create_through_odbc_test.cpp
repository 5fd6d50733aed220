// The Create path as an administrator meets it: unixODBC's SQLConfigDataSource with a parent
// window loads the installed library, whose DSN Setup dialog opens the Create Database dialog.
// What it leaves is read back from odbc.ini, with unixODBC's odbcinst, from the catalogue and
// from the disk.
#include "catalogue_files.h"
#include "odbc_sandbox.h"
#include "probing_user.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <filesystem>

namespace {

using dialogtest::Join;
using dialogtest::kDriver;
using dialogtest::OpeningLines;
using odbcenv::OdbcSandbox;
using Lines = std::vector<std::string>;

// Controls of the two dialogs, as a user finds them.
constexpr int kSetupName = 101, kSetupDatabase = 109, kSetupCreate = 110;
constexpr int kCreateName = 114, kCreateBound = 116, kCreateDictionary = 117;

std::string SetupState(const std::string& name, const std::string& database, int entries, bool ok) {
    const char* onOff = ok ? "on" : "off";
    return "state 108 name=\"" + name + "\" description=\"" + kDriver + "\" database=\"" + database +
           "\" entries=" + std::to_string(entries) + " ok=" + onOff + " test=" + onOff;
}

class CreateThroughOdbc : public ::testing::Test {
protected:
    CreateThroughOdbc() { user.OnFailure([](const std::string& what) { ADD_FAILURE() << what; }); }
    ~CreateThroughOdbc() override { EXPECT_EQ(user.PendingSteps(), 0u); }

    BOOL Request(WORD request, const Lines& pairs) {
        const std::string attributes = odbcenv::Attributes(pairs);
        return SQLConfigDataSource(user.ParentWindow(), request, kDriver, attributes.c_str());
    }
    // The Create Database dialog of the Create... button, filled in for a bound database.
    void CreateBound(const std::string& name, const std::string& dictionary) {
        user.Click(kSetupCreate);
        user.InDialog(113);
        user.Type(kCreateName, name);
        user.Click(kCreateBound);
        user.Type(kCreateDictionary, dictionary);
        user.Click(IDOK);
    }
    Lines Listed() const {
        Lines names;
        const std::string output = sandbox.RunProgram("odbcinst -q -s").output;
        for (size_t start = 0, end; start < output.size(); start = end + 1) {
            end = std::min(output.find('\n', start), output.size());
            const std::string line = output.substr(start, end - start);
            if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
        }
        return names;
    }

    OdbcSandbox sandbox;
    dialogtest::ProbingUser user;
};

TEST_F(CreateThroughOdbc, CreatedDatabaseIsChosenStoredAndListedByTheNextDialog) {
    const std::string dictionary = (sandbox.Root() / "orders").string();
    std::filesystem::create_directories(dictionary);
    user.Type(kSetupName, "Orders");
    CreateBound("ORDERS", dictionary);
    user.Click(IDOK);

    ASSERT_TRUE(Request(ODBC_ADD_DSN, {}));
    EXPECT_EQ(user.Lines(), Join({OpeningLines(),
                                  {SetupState("", "", 1, false), SetupState("Orders", "", 1, false),
                                   "dialog 113 \"Create Database\"", "state 113", "cursor wait", "cursor arrow",
                                   "end 113 -> 1", SetupState("Orders", "ORDERS", 2, true), "cursor wait",
                                   "cursor arrow", "end 108 -> 1"}}));
    auto stored = OdbcSandbox::ReadSection(sandbox.UserIni(), "Orders");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["DBQ"], "ORDERS");
    EXPECT_EQ(Listed(), Lines{"Orders"});
    EXPECT_EQ(createtest::ReadCatalogue(sandbox.DataDir(), "ORDERS"),
              (createtest::CatalogueRow{"ORDERS", dictionary, dictionary, 1, 1, 1, 0}));
    EXPECT_TRUE(createtest::HasDictionaryFiles(dictionary));

    // The next dialog lists it among the engine's databases, and it can be chosen there.
    dialogtest::ProbingUser next;
    next.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    next.Choose(kSetupDatabase, "DEMODATA");
    next.Choose(kSetupDatabase, "ORDERS");
    next.Click(IDCANCEL);
    const std::string attributes = odbcenv::Attributes({"DSN=Orders"});
    EXPECT_FALSE(SQLConfigDataSource(next.ParentWindow(), ODBC_CONFIG_DSN, kDriver, attributes.c_str()));
    EXPECT_EQ(next.Lines(), Join({OpeningLines(),
                                  {SetupState("Orders", "ORDERS", 2, true), SetupState("Orders", "DEMODATA", 2, true),
                                   SetupState("Orders", "ORDERS", 2, true), "end 108 -> 2"}}));
}

// A create the engine refuses leaves the DSN Setup dialog as it was: nothing added, nothing
// chosen, and its Cancel stores nothing.
TEST_F(CreateThroughOdbc, FailedCreateThenCancelLeavesTheSetupListAsItWas) {
    const std::string dictionary = (sandbox.Root() / "taken").string();
    std::filesystem::create_directories(dictionary);
    user.Type(kSetupName, "Orders");
    CreateBound("DemoData", dictionary);
    user.AnswerMessageBox(IDOK);
    user.Click(IDCANCEL);
    user.InDialog(108);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Request(ODBC_ADD_DSN, {}));
    EXPECT_EQ(user.Lines(),
              Join({OpeningLines(),
                    {SetupState("", "", 1, false), SetupState("Orders", "", 1, false), "dialog 113 \"Create Database\"",
                     "state 113", "cursor wait",
                     dialogtest::Box("The database name must be unique. The specified name already exists. Please "
                                     "specify another database name.",
                                     MB_ICONERROR),
                     "cursor arrow", "end 113 -> 2", "end 108 -> 2"}}));
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), "");
    EXPECT_EQ(createtest::CatalogueNames(sandbox.DataDir()), (Lines{"DEMODATA", "KESTRINESYSDB"}));
    EXPECT_EQ(createtest::FilesIn(dictionary), Lines{});
}

}  // namespace
