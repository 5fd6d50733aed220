// Validation and writing of a data source by the library's store step, with an owner window
// (as the DSN Setup dialog calls it), on the real installer and the stand-in engine.
#include "library_fixture.h"

#include "core/store_dsn.h"
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>

#include <clocale>
#include <cstring>

namespace {

using coretest::AttributeRecord;
using odbcenv::OdbcSandbox;

constexpr const char* kDriverName = "Kestrine ODBC Engine Interface";

// Runs StoreDsn with a window and scripted answers to its message boxes. A test fills the record
// through Configure or Add, queues the answers it expects to be needed, calls StoreDsn, and then
// checks the boxes shown and the ini file.
class StoreWithWindow : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::UseLibraryResources();
        setlocale(LC_ALL, "C.UTF-8");
        frontEnd.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        // These globals outlive a single test, so each one sets them afresh and does not depend on
        // the order the tests run in.
        gszDriver = kDriverName;
        gnEngineKind = 1;
        ghEngineSession = -1;
    }
    // An answer left in the queue means that a box the test counted on was never shown.
    void TearDown() override { EXPECT_EQ(frontEnd.PendingAnswers(), 0u); }

    // A configure request on `original`, as the dialog leaves the record when the user typed
    // `name` into the name box.
    void Configure(const std::string& original, const std::string& name) {
        // Only the name goes into the record here; a value the test does not set itself stays not
        // present, so it can come only from the stored section.
        gfNewDSN = FALSE;
        std::strcpy(gszOriginalDSN, original.c_str());
        record.Set(KEY_DSN, name);
    }
    // An add has no original name, so the one a previous test may have left is cleared. Both slots
    // are marked present even when the text passed in is empty.
    void Add(const std::string& name, const std::string& database) {
        gfNewDSN = TRUE;
        gszOriginalDSN[0] = '\0';
        record.Set(KEY_DSN, name);
        record.Set(KEY_DBQ, database);
    }
    std::optional<odbcenv::Section> Stored(const std::string& name) const {
        return OdbcSandbox::ReadSection(sandbox.UserIni(), name);
    }
    HWND Window() { return frontEnd.ParentWindow(); }

    OdbcSandbox sandbox;
    talwin::ScriptedFrontEnd frontEnd;
    AttributeRecord record;
};

// [Old] carries OpenMode and ReplicationSystem values that no test of a plain rename puts in the
// record, so finding them afterwards shows they were taken from the file.
constexpr const char* kStored =
    "[Old]\nDriver=x\nDescription=Old one\nDBQ=DEMODATA\nOpenMode=1\nReplicationSystem=Yes\n\n"
    "[Other]\nDriver=x\nDescription=Other one\nDBQ=DEMODATA\n";

TEST_F(StoreWithWindow, UnknownDatabaseShowsTheEngineText) {
    Add("Fresh", "NOSUCHDATABASE");
    // The answer is queued first because StoreDsn shows the box and needs its result before it
    // returns.
    frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(StoreDsn(Window()));
    auto boxes = frontEnd.MessageBoxes();
    // Asserted, not just expected, since the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    const std::string prefix = "Failed to gather information on the remote database. ";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(boxes[0].text.rfind(prefix, 0), 0u) << boxes[0].text;
    EXPECT_GT(boxes[0].text.size(), prefix.size()) << "the engine's status text follows";
    EXPECT_EQ(boxes[0].text.find("Status "), std::string::npos);
    EXPECT_EQ(boxes[0].caption, "Kestrine ODBC Client DSN Setup");
    EXPECT_EQ(boxes[0].flags, UINT(MB_ICONERROR));
    EXPECT_EQ(boxes[0].owner, Window());
    EXPECT_FALSE(Stored("Fresh"));
}

TEST_F(StoreWithWindow, AddOverAStoredNameAsksFirst) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    Add("Other", "DEMODATA");
    frontEnd.AnswerMessageBox(IDNO);
    EXPECT_FALSE(StoreDsn(Window()));
    ASSERT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_EQ(frontEnd.MessageBoxes()[0].text, "Data source Other already exists.\nOverwrite?");
    EXPECT_EQ(frontEnd.MessageBoxes()[0].caption, "Error") << "no caption of its own: the system's default";
    EXPECT_EQ(frontEnd.MessageBoxes()[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
    // Comparing the whole file shows that the No left every section untouched, not just [Other].
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), kStored);

    // The refused call left the record usable, so the same request can be repeated with the other
    // answer.
    frontEnd.AnswerMessageBox(IDYES);
    EXPECT_TRUE(StoreDsn(Window()));
    // The record has no description, so the driver's name replaces "Other one": overwriting is a
    // fresh add and does not merge with the old section.
    EXPECT_EQ((*Stored("Other"))["Description"], kDriverName);
}

TEST_F(StoreWithWindow, RefusedNameShowsTheRules) {
    Add("Bad(name)", "DEMODATA");
    frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(StoreDsn(Window()));
    ASSERT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_EQ(frontEnd.MessageBoxes()[0].text,
              "'Bad(name)' cannot be used as a data source name. Make sure that\nthe first character is a "
              "letter, that it contains at least\none non-blank character, and that it doesn't contain any "
              "of\nthe following characters: [ ] { } ( ) ? * = ! @ , ;");
    EXPECT_EQ(frontEnd.MessageBoxes()[0].caption, "Kestrine ODBC Engine DSN Setup");
    EXPECT_EQ(frontEnd.MessageBoxes()[0].flags, UINT(MB_ICONINFORMATION));
    // This test puts no stored section in place, so an empty file means the refusal wrote nothing.
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), "");
}

// The name is built from 602 bytes, more than the 512 the message may have, and its two-byte
// characters make a cut in the middle of one possible.
TEST_F(StoreWithWindow, LongNameMessageIsCutAtACharacterBoundary) {
    std::string name = "A";
    for (int i = 0; i < 300; ++i) name += "\xC3\xA9";
    name += "!";
    Add(name, "DEMODATA");
    frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(StoreDsn(Window()));
    ASSERT_EQ(frontEnd.MessageBoxes().size(), 1u);
    const std::string text = frontEnd.MessageBoxes()[0].text;
    EXPECT_LE(text.size(), 512u);
    // With a null target mbstowcs only counts, and it returns -1 on an incomplete sequence; this
    // relies on the UTF-8 locale set in SetUp.
    EXPECT_NE(mbstowcs(nullptr, text.c_str(), 0), static_cast<size_t>(-1)) << "no broken character";
}

TEST_F(StoreWithWindow, ConfigureUnderTheSameNameAsksNothingAndRemovesNothing) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    // Original and new name are equal, so no answer is queued; the database and replication values
    // below must survive although the record never mentions them.
    Configure("Old", "Old");
    record.Set(KEY_DESC, "Changed");
    EXPECT_TRUE(StoreDsn(Window()));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
    auto old = Stored("Old");
    ASSERT_TRUE(old);
    EXPECT_EQ((*old)["Description"], "Changed");
    EXPECT_EQ((*old)["DBQ"], "DEMODATA");
    EXPECT_EQ((*old)["ReplicationSystem"], "Yes");
    EXPECT_TRUE(Stored("Other"));
}

// A front end that can show nothing: every box fails, as MessageBoxA does for a window that
// nobody can see.
class BlindFrontEnd : public talwin::FrontEnd {
public:
    // Installing itself and remembering the previous front end lets the destructor restore it, so
    // the object must go out of scope before that front end does.
    BlindFrontEnd() : previous_(talwin::SetFrontEnd(this)) {}
    ~BlindFrontEnd() override { talwin::SetFrontEnd(previous_); }
    // Zero is neither IDYES nor IDNO, so a caller has to treat it as no consent.
    int ShowMessageBox(const talwin::MessageBoxRequest&) override { return 0; }

private:
    talwin::FrontEnd* previous_;
};

TEST_F(StoreWithWindow, OverwriteQuestionNobodyAnswersOverwritesNothing) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    Add("Other", "DEMODATA");
    // Fetched while the scripted front end is still the installed one. BlindFrontEnd is a local,
    // so it is gone again before the fixture's members are destroyed.
    HWND window = Window();
    BlindFrontEnd blind;
    EXPECT_FALSE(StoreDsn(window));
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), kStored);
}

TEST_F(StoreWithWindow, RenameOntoAStoredNameNoLeavesBoth) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    // A rename onto an existing name asks just as an add does, and a No must keep the old section
    // as well as the one it would have replaced.
    Configure("Old", "Other");
    frontEnd.AnswerMessageBox(IDNO);
    EXPECT_FALSE(StoreDsn(Window()));
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), kStored);
}

TEST_F(StoreWithWindow, RenameToARefusedNameLeavesTheOldOne) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    // The equals sign is among the refused characters, and the one box shown is that refusal;
    // [Old] must not be removed before the new name has been accepted.
    Configure("Old", "New=Name");
    frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(StoreDsn(Window()));
    EXPECT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), kStored);
}

TEST_F(StoreWithWindow, RenameThatTheInstallerRefusesLosesNothing) {
    // The name passes the library's check, but the installer does not take a backslash.
    testenv::WriteFile(sandbox.UserIni(), kStored);
    Configure("Old", "New\\Name");
    frontEnd.AnswerMessageBox(IDOK);
    EXPECT_FALSE(StoreDsn(Window()));
    ASSERT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_EQ(frontEnd.MessageBoxes()[0].caption, "Kestrine ODBC Engine DSN Setup");
    // Checks the values and not the file's bytes, so [Old] may have been rewritten as long as
    // nothing in it was lost.
    auto old = Stored("Old");
    ASSERT_TRUE(old);
    EXPECT_EQ((*old)["Description"], "Old one");
    EXPECT_EQ((*old)["ReplicationSystem"], "Yes");
}

TEST_F(StoreWithWindow, RenameMovesTheDataSourceWithItsKeys) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    Configure("Old", "Renamed");
    EXPECT_TRUE(StoreDsn(Window()));
    EXPECT_FALSE(Stored("Old"));
    auto renamed = Stored("Renamed");
    ASSERT_TRUE(renamed);
    EXPECT_EQ((*renamed)["Description"], "Old one");
    EXPECT_EQ((*renamed)["DBQ"], "DEMODATA");
    EXPECT_EQ((*renamed)["OpenMode"], "1");
    EXPECT_EQ((*renamed)["ReplicationSystem"], "Yes");
    // The stored "Driver=x" is not carried over like the other keys; the renamed section names the
    // client-interface library.
    EXPECT_EQ((*renamed)["Driver"], testenv::BuildLibDir() + "/libtalclidr.so");
    EXPECT_TRUE(Stored("Other"));
}

TEST_F(StoreWithWindow, RenameTakesEveryKeyAlongWhole) {
    // Grows to 300 two-byte characters, 601 bytes with the 'a' put in front. That is more than the
    // 512 an attribute slot keeps, so the text survives only if it is moved without passing
    // through the record.
    std::string description;
    while (description.size() < 600) description += "\xC3\xA9";
    std::string stored = "[Old]\nDriver=x\nDescription=a" + description + "\nDBQ=DEMODATA\nLong=" +
                         std::string(990, 'x') + "\n";
    // Hundreds of keys the library has no slot for, to show that a rename copies the section as it
    // stands and not just the known keywords.
    for (int i = 0; i < 300; ++i) stored += "Tool" + std::to_string(i) + "=kept " + std::to_string(i) + "\n";
    testenv::WriteFile(sandbox.UserIni(), stored);
    Configure("Old", "Renamed");
    // The stored section has no OpenMode, so this one value has to be merged in from the record.
    record.Set(KEY_OPENMODE, "1");
    EXPECT_TRUE(StoreDsn(Window()));

    EXPECT_FALSE(Stored("Old"));
    auto renamed = Stored("Renamed");
    ASSERT_TRUE(renamed);
    EXPECT_EQ((*renamed)["Description"], "a" + description) << "not cut at 512";
    EXPECT_EQ((*renamed)["Long"], std::string(990, 'x'));
    EXPECT_EQ((*renamed)["OpenMode"], "1");
    for (int i = 0; i < 300; ++i) EXPECT_EQ((*renamed)["Tool" + std::to_string(i)], "kept " + std::to_string(i));
    // The 300 Tool keys plus Driver, Description, DBQ, Long and OpenMode; any extra key the store
    // step added would break the count.
    EXPECT_EQ(renamed->size(), 305u);
}

TEST_F(StoreWithWindow, RenameInCaseOnlyKeepsOneDataSource) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    // The installer takes the two names for one entry, but the name did change: asked first.
    Configure("Old", "OLD");
    frontEnd.AnswerMessageBox(IDYES);
    EXPECT_TRUE(StoreDsn(Window()));
    EXPECT_EQ(frontEnd.MessageBoxes().size(), 1u);
    // The lookup tells the two spellings apart, so this and the next check together show that the
    // one entry now has the new spelling.
    EXPECT_FALSE(Stored("Old"));
    auto renamed = Stored("OLD");
    ASSERT_TRUE(renamed);
    EXPECT_EQ((*renamed)["DBQ"], "DEMODATA");
}

TEST_F(StoreWithWindow, MissingValuesAreRefusedWithoutMessage) {
    // The second Add overwrites both slots, so each call lacks just one value: first the name,
    // then the database. Both slots are marked present, so it is the empty text that is refused.
    Add("", "DEMODATA");
    EXPECT_FALSE(StoreDsn(Window()));
    Add("NoDatabase", "");
    EXPECT_FALSE(StoreDsn(Window()));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), "");
}

}  // namespace
