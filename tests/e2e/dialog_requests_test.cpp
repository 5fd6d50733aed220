// Requests with a parent window through unixODBC's SQLConfigDataSource: the installed library
// runs its DSN Setup dialog for the scripted user, and what it stored is read back from the
// file and with unixODBC's own odbcinst.
#include "odbc_request_fixture.h"

#include <ostream>

namespace {

using dialogtest::Join;
using dialogtest::kDriver;
using dialogtest::OpeningLines;
using odbcenv::Attributes;
using odbcenv::OdbcSandbox;
using odbcenv::Section;

// Fixes the fourth argument at 1 for all the states expected in these tests.
std::string SetupState(const std::string& name, const std::string& description, const std::string& database,
                       bool ok) {
    return dialogtest::SetupState(name, description, database, 1, ok);
}

// The Driver value expected after the dialog has stored a data source is this library path. The
// sections the tests write beforehand hold the driver's name instead, so a match also shows that
// the key was rewritten.
std::string ClientDriver() { return testenv::BuildLibDir() + "/libtalclidr.so"; }

// The stored keys of a data source as the dialog's configure leaves them.
Section Keys(const std::string& description, const std::string& openMode) {
    // ReplicationSystem is not written for a new data source. It is expected here because the
    // stored section had it, and a test whose section lacks it must erase it.
    return Section{{"Description", description}, {"DBQ", "DEMODATA"},        {"OpenMode", openMode},
                   {"TranslationDLL", ""},       {"TranslationOption", ""}, {"ReplicationSystem", "Yes"},
                   {"Driver", ClientDriver()}};
}

// The user's input has to be scripted before Request is called, since the dialog runs to its end
// inside that call. The transcript and the files are read afterwards.
class DialogRequests : public dialogtest::OdbcRequestTest {
protected:
    // The two sections differ in Description and OpenMode. After Old is renamed onto Other, the
    // values "Old one" and 1 therefore prove that Old's keys replaced Other's.
    void StoreOldAndOther() {
        testenv::WriteFile(sandbox.UserIni(),
                           std::string("[Old]\nDriver=") + kDriver +
                               "\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\nTranslationDLL=\nTranslationOption=\n"
                               "ReplicationSystem=Yes\n\n[Other]\nDriver=" + kDriver +
                               "\nDescription=Other one\nDBQ=DEMODATA\nOpenMode=0\n");
    }
    // The transcript without the frame painting that the window manager asks for on its own.
    std::vector<std::string> Lines() const {
        auto lines = user.Lines(true);
        // The register and unregister lines stay in, so their place around the dialog remains part
        // of the comparison.
        std::erase_if(lines, [](const std::string& line) {
            return line.starts_with("ctl3d ") && line != "ctl3d Ctl3dRegister" && line != "ctl3d Ctl3dUnregister";
        });
        return lines;
    }
};

TEST_F(DialogRequests, AddReachesTheDialogBetweenTheCtl3dCalls) {
    user.Type(101, "Fresh");
    user.Choose(109, "DEMODATA");
    user.Click(IDOK);

    ASSERT_TRUE(Request(user.ParentWindow(), ODBC_ADD_DSN, {}));
    auto opening = OpeningLines();
    // The opening lines come without the ctl3d call, which belongs after the first two of them.
    opening.insert(opening.begin() + 2, "ctl3d Ctl3dRegister");
    // The last argument of a state turns true once both a name and a database are there: typing
    // "Fresh" alone leaves it false, and choosing DEMODATA sets it. The description starts out as
    // the driver's name and is stored that way below.
    EXPECT_EQ(Lines(), Join({opening,
                             {SetupState("", kDriver, "", false), SetupState("Fresh", kDriver, "", false),
                              SetupState("Fresh", kDriver, "DEMODATA", true), "cursor wait", "cursor arrow",
                              "end 108 -> 1", "ctl3d Ctl3dUnregister"}}));
    EXPECT_EQ(Stored("Fresh"), (Section{{"Description", kDriver},
                                        {"DBQ", "DEMODATA"},
                                        {"OpenMode", "0"},
                                        {"TranslationDLL", ""},
                                        {"TranslationOption", ""},
                                        {"Driver", ClientDriver()}}));
    EXPECT_EQ(Listed(), std::vector<std::string>{"Fresh"});
}

// ---- Renaming through the dialog ----

struct RenameCase {
    const char* label;
    const char* newName;
    bool prompt;          // the overwrite prompt is shown
    int answer;           // and answered so
    std::vector<std::string> listedAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RenameCase. Without it a failure would print the bytes of the struct.
void PrintTo(const RenameCase& value, std::ostream* out) { *out << value.label; }

class Rename : public DialogRequests, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, MovesEveryKeyOrAsksFirst) {
    const auto& c = GetParam();
    StoreOldAndOther();
    // Kept so that a refused rename can be compared byte for byte.
    const std::string before = testenv::ReadFile(sandbox.UserIni());
    // The field opens with "Old" in it. Clearing and typing are two steps, which is why the
    // transcript below has a state with an empty name between the old and the new one.
    user.Clear(101);
    user.Type(101, c.newName);
    user.Click(IDOK);
    if (c.prompt) user.AnswerMessageBox(c.answer);
    const bool refused = c.prompt && c.answer == IDNO;
    // Answering No leaves the dialog open, so the script needs a Cancel to end it. The request
    // then fails with the user-canceled error, and the dialog ends with 2 instead of 1.
    if (refused) user.Click(IDCANCEL);

    EXPECT_EQ(Request(user.ParentWindow(), ODBC_CONFIG_DSN, {"DSN=Old"}), refused ? FALSE : TRUE);
    if (refused) {
        const auto errors = odbcenv::InstallerErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, static_cast<DWORD>(ODBC_ERROR_USER_CANCELED));
    }
    std::vector<std::string> storing = {"cursor wait"};
    // The prompt comes up while the data source is being stored, so its line falls between the two
    // cursor changes.
    if (c.prompt)
        storing.push_back(dialogtest::Box(std::string("Data source ") + c.newName + " already exists.\nOverwrite?", 0x24,
                                          c.answer, "Error"));
    storing.push_back("cursor arrow");
    auto opening = OpeningLines();
    opening.insert(opening.begin() + 2, "ctl3d Ctl3dRegister");
    EXPECT_EQ(Lines(), Join({opening,
                             {SetupState("Old", "Old one", "DEMODATA", true), SetupState("", "Old one", "DEMODATA", false),
                              SetupState(c.newName, "Old one", "DEMODATA", true)},
                             storing,
                             {refused ? "end 108 -> 2" : "end 108 -> 1", "ctl3d Ctl3dUnregister"}}));

    if (refused) {
        EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), before);
    } else {
        EXPECT_EQ(Stored(c.newName), Keys("Old one", "1"));
        // For "OLD" the old and new names are the same entry, so there is no old section whose
        // absence could be checked.
        if (std::string(c.newName) != "OLD") {
            EXPECT_FALSE(Stored("Old"));
        }
    }
    EXPECT_EQ(Listed(), c.listedAfter);
}

// The answer matters only where a prompt is expected, hence the 0 in the first case. With IDNO,
// refused becomes true: Cancel is scripted, the request returns FALSE, the file stays as it was
// and both names are still listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rename,
    ::testing::Values(RenameCase{"to_a_new_name", "New", false, 0, {"New", "Other"}},
                      RenameCase{"onto_a_stored_name_answered_yes", "Other", true, IDYES, {"Other"}},
                      RenameCase{"onto_a_stored_name_answered_no", "Other", true, IDNO, {"Old", "Other"}},
                      // The installer holds one entry for names that differ only in case.
                      RenameCase{"case_only", "OLD", true, IDYES, {"OLD", "Other"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A line without a key name ("=stray") lists as an empty name among the keys, which once looked
// like the end of the list: the keys after it were left behind by a rename.
TEST_F(DialogRequests, RenameCarriesTheKeysAfterALineWithoutAName) {
    // The stray line stands before DBQ, so a copy that stopped there would lose DBQ, OpenMode,
    // Trace and TraceFile.
    testenv::WriteFile(sandbox.UserIni(), std::string("[Old]\nDriver=") + kDriver +
                                              "\nDescription=Old one\n=stray\nDBQ=DEMODATA\nOpenMode=1\n"
                                              "Trace=On\nTraceFile=/tmp/trace.log\n");
    user.Clear(101);
    user.Type(101, "New");
    user.Click(IDOK);

    ASSERT_TRUE(Request(user.ParentWindow(), ODBC_CONFIG_DSN, {"DSN=Old"}));
    Section expected = Keys("Old one", "1");
    // The section above has no ReplicationSystem line to carry over. Trace and TraceFile are not
    // keys of the dialog, so they can reach the new section only by being copied from the old one.
    expected.erase("ReplicationSystem");
    expected["Trace"] = "On";
    expected["TraceFile"] = "/tmp/trace.log";
    EXPECT_EQ(Stored("New"), expected);
    EXPECT_FALSE(Stored("Old"));
}

// ---- Parent windows that the platform layer did not make ----

TEST_F(DialogRequests, ForeignParentRunsTheDialogOnTheFrontEnd) {
    user.Type(101, "Foreign");
    user.Choose(109, "DEMODATA");
    user.Click(IDOK);

    // The value 1 is no window of the scripted front end, yet the dialog must still run there and
    // take the scripted input.
    ASSERT_TRUE(Request(reinterpret_cast<HWND>(1), ODBC_ADD_DSN, {}));
    EXPECT_EQ((*Stored("Foreign"))["DBQ"], "DEMODATA");
}

// This is a plain TEST, not one on the fixture, so no scripted user is set up to run a dialog.
TEST(ForeignParent, WithoutAFrontEndFailsAndWritesNothing) {
    OdbcSandbox sandbox;
    const std::string attributes = Attributes({"DSN=Nobody", "DBQ=DEMODATA"});
    for (HWND parent : {reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(0x5a5a5a5a5a0)}) {
        EXPECT_FALSE(SQLConfigDataSource(parent, ODBC_ADD_DSN, kDriver, attributes.c_str()));
        const auto errors = odbcenv::InstallerErrors();
        // Exactly one error is expected in both rounds, so the second request must not report the
        // first one's error as well.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, static_cast<DWORD>(ODBC_ERROR_INVALID_HWND));
        EXPECT_FALSE(errors[0].text.empty());
        EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), "");
        EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), "");
    }
}

}  // namespace
