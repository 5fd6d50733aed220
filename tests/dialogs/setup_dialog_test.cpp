// The DSN Setup dialog as a user meets it: what it opens with, what enables OK, what it tells,
// what OK stores and Cancel does not. Each test compares the whole transcript with a table.
#include "dialog_fixture.h"

#include "catalogue_seed.h"
#include "engine/status_text.h"
#include "resources/resource.h"

#include <talwin/user_input.h>

#include <ostream>

namespace {

using dialogtest::Box;
using dialogtest::DialogTest;
using dialogtest::Join;
using dialogtest::kDriver;
using dialogtest::OpeningLines;
using dialogtest::SetupState;
using odbcenv::Section;

// What OK puts between the last state and the end line when it stores: the wait cursor, then the
// arrow again.
const std::vector<std::string> kStoring = {"cursor wait", "cursor arrow"};
// The number is the dialog's result: 1 is IDOK and 2, below, is IDCANCEL.
const std::string kEndOk = "end 108 -> 1";
const std::string kEndCancel = "end 108 -> 2";

std::string StatusText(WORD status) {
    char text[STATUS_TEXT_BUFFER_SIZE] = {};
    KstrGetStatusText(status, text, 1);
    return text;
}

// The two trailing blanks belong to the expected message, since the status text is appended right
// after them.
constexpr const char* kListFailed = "An error occurred while retrieving local database names.  ";

class SetupDialog : public DialogTest {};

// The script is queued before Add, which runs the dialog to its end. Clearing the name after OK
// came on proves that the buttons also go off again, and that a database alone does not suffice.
TEST_F(SetupDialog, NewDsnEnablesOkAndTestOnlyWithANameAndADatabase) {
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Choose(IDC_DATABASE, "DEMODATA");
    user.Clear(IDC_DSN_NAME);
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 1, false), SetupState("Fresh", kDriver, "", 1, false),
                              SetupState("Fresh", kDriver, "DEMODATA", 1, true),
                              SetupState("", kDriver, "DEMODATA", 1, false),
                              SetupState("Fresh", kDriver, "DEMODATA", 1, true)},
                             kStoring,
                             {kEndOk}}));
    EXPECT_EQ(Stored("Fresh"), (Section{{"Description", kDriver},
                                        {"DBQ", "DEMODATA"},
                                        {"OpenMode", "0"},
                                        {"TranslationDLL", ""},
                                        {"TranslationOption", ""},
                                        {"Driver", ClientDriver()}}));
}

// ---- An existing data source opens with what its section holds ----

struct OpeningCase {
    const char* label;
    const char* section;                  // the keys of [Old] besides its Driver
    std::vector<std::string> boxes;       // shown while the dialog opens
    std::string description;              // in the description box
    std::string database;                 // selected in the database box
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const OpeningCase& value, std::ostream* out) { *out << value.label; }

// In these boxes 0x10 is MB_ICONERROR and 0x40 is MB_ICONINFORMATION. Box takes its default
// caption from a constexpr, so building them during static initialisation depends on no other
// file's order.
const std::string k1011 = Box("The description of the DSN is not available. The description might have been deleted.", 0x10);
const std::string k1013 = Box("The OpenMode value for this DSN was not set or was out of range. The OpenMode value is now set to the default 'NORMAL' mode.", 0x40);
const std::string k1016Old = Box("The database selected for DSN Old does not exist. Please select another database.", 0x10);

class ExistingDsnOpens : public DialogTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(ExistingDsnOpens, WithItsStoredValuesAndCancelWritesNothing) {
    const auto& c = GetParam();
    // Abc and Abcd join DEMODATA, which gives the 3 entries expected below. One name begins the
    // other, so a search that accepts prefixes could pick the wrong one.
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(), {"Abc", "Abcd"}));
    StoreUserIni(std::string("[Old]\nDriver=") + kDriver + "\n" + c.section);
    const std::string before = UserIni();
    for (std::size_t i = 0; i < c.boxes.size(); ++i) user.AnswerMessageBox(IDOK);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    // OpeningLines does not fit here, because the boxes fall between the arrow cursor and the
    // dialog line.
    EXPECT_EQ(Lines(), Join({{"cursor wait", "cursor arrow"},
                             c.boxes,
                             {std::string("dialog 108 \"") + dialogtest::kCaption + "\"",
                              SetupState("Old", c.description, c.database, 3, !c.database.empty())},
                             {kEndCancel}}));
    // Defaults the dialog filled in for missing values must not reach the file either, so its
    // whole text is compared.
    EXPECT_EQ(UserIni(), before);
    // What the dialog finds as it opens is told over the dialog, not over its owner.
    const HWND dialog = user.Views(IDD_DSN_SETUP).front().handle;
    for (const auto& box : user.MessageBoxes()) EXPECT_EQ(box.owner, dialog) << box.text;
}

// Several cases set a missing key against an empty one. Without Description the driver's name is
// shown after a box, while an empty one stays empty in silence; for OpenMode both bring the box,
// yet 7 brings none. The labels become part of the test names, so each must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingDsnOpens,
    ::testing::Values(
        OpeningCase{"description_missing", "DBQ=DEMODATA\nOpenMode=1\n", {k1011}, kDriver, "DEMODATA"},
        OpeningCase{"description_empty", "Description=\nDBQ=DEMODATA\nOpenMode=1\n", {}, "", "DEMODATA"},
        OpeningCase{"open_mode_missing", "Description=Mine\nDBQ=DEMODATA\n", {k1013}, "Mine", "DEMODATA"},
        OpeningCase{"open_mode_empty", "Description=Mine\nDBQ=DEMODATA\nOpenMode=\n", {k1013}, "Mine", "DEMODATA"},
        OpeningCase{"open_mode_out_of_range", "Description=Mine\nDBQ=DEMODATA\nOpenMode=7\n", {}, "Mine", "DEMODATA"},
        OpeningCase{"database_missing", "Description=Mine\nDBQ=GONE\nOpenMode=0\n", {k1016Old}, "Mine", ""},
        OpeningCase{"database_in_lower_case", "Description=Mine\nDBQ=demodata\nOpenMode=0\n", {}, "Mine", "DEMODATA"},
        // A stored name that only begins a listed one is not that database.
        OpeningCase{"database_prefix_only", "Description=Mine\nDBQ=DEMO\nOpenMode=0\n", {k1016Old}, "Mine", ""},
        // The first entry is found even though the box's search looks at it last.
        OpeningCase{"database_first_entry", "Description=Mine\nDBQ=abc\nOpenMode=0\n", {}, "Mine", "Abc"},
        OpeningCase{"database_empty", "Description=Mine\nDBQ=\nOpenMode=0\n", {}, "Mine", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- The database list ----

// The catalogue answers in its own order ("Beta" before "alpha"); the box sorts without regard to
// case. The name and the description stop at their limits.
// The catalogue answers in its own order, which folds the case of ASCII letters alone ("Éb" before
// "éa"); the box sorts every letter without regard to case, as the user reads them.
TEST_F(SetupDialog, OpensWithTheDatabasesSortedAndTheTextLimits) {
    // The bytes are UTF-8 for "Éb" and "éa". The literals are split because b and a are
    // hexadecimal digits and would otherwise be read as part of the escape before them.
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(), {"alpha", "Beta", "\xc3\x89" "b", "\xc3\xa9" "a"}));
    user.Click(IDCANCEL);

    EXPECT_FALSE(Add({}));
    const auto opened = user.Views(IDD_DSN_SETUP).front();
    // With case ignored É and é are equal, so the second letter decides and "éa" precedes "Éb"; by
    // bytes C3 89 would come before C3 A9 and reverse them.
    EXPECT_EQ(dialogtest::ControlById(opened, IDC_DATABASE).entries,
              (std::vector<std::string>{"alpha", "Beta", "DEMODATA", "\xc3\xa9" "a", "\xc3\x89" "b"}));
    EXPECT_EQ(dialogtest::ControlById(opened, IDC_DSN_NAME).textLimit, 32);
    EXPECT_EQ(dialogtest::ControlById(opened, IDC_DSN_DESCRIPTION).textLimit, 80);
}

// Only a choice in the box chooses a database: the box gaining and losing the focus does not.
TEST_F(SetupDialog, FocusOnTheDatabaseBoxChoosesNothing) {
    user.Type(IDC_DSN_NAME, "Fresh");
    user.Focus(IDC_DATABASE);
    user.Focus(IDC_DSN_DESCRIPTION);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Add({}));
    // Four waits give only two state lines, since the focus steps change nothing. A choice made by
    // focus alone would show as a third, with DEMODATA and ok=on.
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 1, false), SetupState("Fresh", kDriver, "", 1, false)},
                             {kEndCancel}}));
}

// The first three names contain KESTRINESYSDB in some mix of case, in the middle, at the start and
// at the end, and none is listed. The 2 entries are DEMODATA and the name of twenty characters.
TEST_F(SetupDialog, ListHidesTheSystemDatabaseInAnyCaseAndShowsTwentyCharacterNamesWhole) {
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(),
                                              {"MyKestrineSysDb2", "kestrinesysdbcopy", "\xC3\x84KESTRINESYSDB", "ABCDEFGHIJKLMNOPQRST"}));
    user.Type(IDC_DSN_NAME, "Long");
    user.Choose(IDC_DATABASE, "ABCDEFGHIJKLMNOPQRST");
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 2, false), SetupState("Long", kDriver, "", 2, false),
                              SetupState("Long", kDriver, "ABCDEFGHIJKLMNOPQRST", 2, true)},
                             kStoring,
                             {kEndOk}}));
    EXPECT_EQ((*Stored("Long"))["DBQ"], "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(SetupDialog, EmptyCatalogueListsNothingAndTheStoredDatabaseIsMissing) {
    ASSERT_TRUE(enginetest::RemoveAllNamedDatabases(sandbox.DataDir()));
    StoreUserIni(std::string("[Old]\nDriver=") + kDriver + "\nDescription=Mine\nDBQ=DEMODATA\nOpenMode=0\n");
    user.AnswerMessageBox(IDOK);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(Lines(), Join({{"cursor wait", "cursor arrow", k1016Old},
                             {std::string("dialog 108 \"") + dialogtest::kCaption + "\"",
                              SetupState("Old", "Mine", "", 0, false), kEndCancel}}));
}

// More databases than one names list carries, as many as the 16-bit count can say (65,535 with
// the engine's two) and one more, and many more: every one is listed, and the last one can be
// chosen and stored.
class LargeCatalogue : public DialogTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(LargeCatalogue, EveryDatabaseCanBeChosen) {
    const unsigned created = GetParam();
    const auto names = enginetest::NumberedNames("Db", created);
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(), names));
    // The engine's other own database is the hidden system one, so it adds no entry: 65533 created
    // names give 65534 entries.
    const int entries = static_cast<int>(created) + 1;  // and DEMODATA
    user.Type(IDC_DSN_NAME, "Last");
    user.Choose(IDC_DATABASE, names.back());
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", entries, false), SetupState("Last", kDriver, "", entries, false),
                              SetupState("Last", kDriver, names.back(), entries, true)},
                             kStoring,
                             {kEndOk}}));
    EXPECT_EQ((*Stored("Last"))["DBQ"], names.back());
}

// With the engine's two, 65533 makes 65535, the largest 16-bit count, and 65534 makes 65536, which
// would wrap to 0. Likewise 70000 makes 70002, which would wrap to 4466, so a list filled by a
// wrapped count would be far too short.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeCatalogue, ::testing::Values(3300u, 65533u, 65534u, 70000u));

TEST_F(SetupDialog, CatalogueFailureLeavesOkDisabledAfterAnEarlierDialogChoseADatabase) {
    user.Type(IDC_DSN_NAME, "First");
    // The first dialog chooses a database on purpose: if that choice outlived it, the second
    // dialog could enable OK with an empty list.
    user.Choose(IDC_DATABASE, "DEMODATA");
    user.Click(IDOK);
    ASSERT_TRUE(Add({}));

    testenv::WriteFile(sandbox.DataDir() / "catalogue.db", "this is no catalogue\n");
    user.AnswerMessageBox(IDOK);
    user.Type(IDC_DSN_NAME, "Second");
    user.Click(IDCANCEL);
    // The user's transcript runs on over both dialogs, so its length is taken before the second
    // one and only the lines after it are compared.
    const std::size_t firstLines = Lines().size();

    EXPECT_FALSE(Add({}));
    const auto lines = Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(firstLines), lines.end()),
              Join({{"cursor wait", "cursor arrow", Box(kListFailed + StatusText(2310), 0x10)},
                    {std::string("dialog 108 \"") + dialogtest::kCaption + "\"",
                     SetupState("", kDriver, "", 0, false), SetupState("Second", kDriver, "", 0, false), kEndCancel}}));
    EXPECT_FALSE(Stored("Second"));
}

// ---- OK and Cancel ----

// The blanks go before the engine is asked for the database: the name it finds is "Trail",
// spelt as the catalogue spells it, not "TRAIL  " (whose blanks unixODBC would drop on its own).
TEST_F(SetupDialog, DatabaseNameEndingInBlanksIsStoredWithoutThem) {
    // The two names differ in case as well as in blanks, so the stored text shows which path was
    // taken: without trimming it would be "TRAIL  ", by trimming alone "TRAIL", and by trimming
    // and lookup "Trail".
    ASSERT_TRUE(enginetest::AddNamedDatabases(sandbox.DataDir(), {"Trail", "TRAIL  "}));
    user.Type(IDC_DSN_NAME, "Trimmed");
    user.Choose(IDC_DATABASE, "TRAIL  ");
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 3, false), SetupState("Trimmed", kDriver, "", 3, false),
                              SetupState("Trimmed", kDriver, "TRAIL  ", 3, true)},
                             kStoring,
                             {kEndOk}}));
    EXPECT_EQ((*Stored("Trimmed"))["DBQ"], "Trail") << UserIni();
}

TEST_F(SetupDialog, RefusedNameKeepsTheDialogOpenWithTheArrowBack) {
    user.Type(IDC_DSN_NAME, "9Lives");
    user.Choose(IDC_DATABASE, "DEMODATA");
    user.Click(IDOK);
    // This answers the refusal of the first OK; the steps after it run in the same dialog, which
    // must still be open.
    user.AnswerMessageBox(IDOK);
    user.Clear(IDC_DSN_NAME);
    user.Type(IDC_DSN_NAME, "Lives");
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    const std::string refused =
        Box("'9Lives' cannot be used as a data source name. Make sure that\nthe first character is a letter, that it "
            "contains at least\none non-blank character, and that it doesn't contain any of\nthe following "
            "characters: [ ] { } ( ) ? * = ! @ , ;",
            0x40);
    // The box falls between the two cursor lines, so the arrow must come back on the refusal path
    // too. The next state still has DEMODATA, which shows that the choice survives, and OK works
    // without choosing again.
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 1, false), SetupState("9Lives", kDriver, "", 1, false),
                              SetupState("9Lives", kDriver, "DEMODATA", 1, true), "cursor wait", refused,
                              "cursor arrow", SetupState("", kDriver, "DEMODATA", 1, false),
                              SetupState("Lives", kDriver, "DEMODATA", 1, true)},
                             kStoring,
                             {kEndOk}}));
    EXPECT_FALSE(Stored("9Lives"));
    EXPECT_TRUE(Stored("Lives"));
}

TEST_F(SetupDialog, CancelWritesNothingEvenAfterOptionsEndedWithOk) {
    // OpenMode=1 shows as readonly in Options, and the script changes it to exclusive, so that a
    // write of the new mode would alter the file.
    StoreUserIni(std::string("[Old]\nDriver=") + kDriver + "\nDescription=Mine\nDBQ=DEMODATA\nOpenMode=1\n");
    const std::string before = UserIni();
    user.Click(IDC_OPTIONS);
    user.Click(IDC_MODE_EXCLUSIVE);
    user.Click(IDOK);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Configure(ODBC_CONFIG_DSN, {"DSN=Old"}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("Old", "Mine", "DEMODATA", 1, true), "dialog 124 \"Options\"",
                              "state 124 mode=readonly oem=disabled", "state 124 mode=exclusive oem=disabled",
                              "end 124 -> 1", kEndCancel}}));
    EXPECT_EQ(UserIni(), before);
}

TEST_F(SetupDialog, HelpOpensTheSetupTopic) {
    // The button must give the same help line as F1 does in the last test, and the dialog stays
    // open until Cancel.
    user.Click(IDC_HELP_BUTTON);
    user.Click(IDCANCEL);
    EXPECT_FALSE(Add({}));
    EXPECT_EQ(Lines(), Join({OpeningLines(), {SetupState("", kDriver, "", 1, false), "help \"Talsetup.hlp\" 1 4", kEndCancel}}));
}

// ---- Create... ----

TEST_F(SetupDialog, CreatedDatabaseIsAddedAndSelected) {
    const std::string folder = (sandbox.Root() / "newdb").string();
    std::filesystem::create_directories(folder);
    user.Type(IDC_DSN_NAME, "Made");
    user.Click(IDC_CREATE);
    user.Type(IDC_DATABASE_NAME, "NEWDB");
    user.Click(IDC_BOUND);
    user.Type(IDC_DICTIONARY, folder);
    user.Click(IDC_ADD_LOCATION);
    user.Type(IDC_LOCATION, folder);
    user.Click(IDOK);
    user.Click(IDOK);
    user.Click(IDOK);

    ASSERT_TRUE(Add({}));
    // The new database raises the entries from 1 to 2 and is selected with OK on, though the
    // script never chose it. "state 113" stands once, as TranscriptState gives that dialog a fixed
    // line whatever is typed.
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 1, false), SetupState("Made", kDriver, "", 1, false),
                              "dialog 113 \"Create Database\"", "state 113", "dialog 131 \"Add data file location\"",
                              "state 131", "end 131 -> 1", "cursor wait", "cursor arrow", "end 113 -> 1",
                              SetupState("Made", kDriver, "NEWDB", 2, true)},
                             kStoring,
                             {kEndOk}}));
    EXPECT_EQ((*Stored("Made"))["DBQ"], "NEWDB");
}

TEST_F(SetupDialog, CancelledCreateAddsNothing) {
    user.Type(IDC_DSN_NAME, "Made");
    user.Click(IDC_CREATE);
    user.Type(IDC_DATABASE_NAME, "NEWDB");
    // The first Cancel ends Create Database, the second Setup. The Setup state is unchanged after
    // the first, so no state line stands between the two end lines.
    user.Click(IDCANCEL);
    user.Click(IDCANCEL);

    EXPECT_FALSE(Add({}));
    EXPECT_EQ(Lines(), Join({OpeningLines(),
                             {SetupState("", kDriver, "", 1, false), SetupState("Made", kDriver, "", 1, false),
                              "dialog 113 \"Create Database\"", "state 113", "end 113 -> 2", kEndCancel}}));
    EXPECT_EQ(UserIni(), "");
}

// ---- Messages the dialog hands on ----

// A user who, when the dialog first waits, presses F1, changes the system colours and has the
// dialog's title set, before going on with the script.
class FrameUser : public dialogtest::ProbingUser {
public:
    bool WaitForInput(HWND dialog) override {
        // Only the first wait is used. The flag is set before anything is sent, so a wait reached
        // while the messages are handled would not send them again.
        if (!done_) {
            done_ = true;
            // The mark is an index into the transcript with Ctl3d lines, so LinesSinceMark must
            // ask for that same form. It is taken first, so that the lines the messages cause come
            // after it.
            marked_ = TranscriptLines(true).size();
            talwin::user::PressHelp(dialog);
            // SendMessageA returns only once the dialog has handled the message, so whatever that
            // writes to the transcript is in place before the script goes on.
            SendMessageA(dialog, WM_SYSCOLORCHANGE, 0, 0);
            SetWindowTextA(dialog, "Renamed");
            char title[64] = {};
            GetWindowTextA(dialog, title, sizeof title);
            title_ = title;
        }
        return ProbingUser::WaitForInput(dialog);
    }
    std::vector<std::string> LinesSinceMark() const {
        const auto lines = TranscriptLines(true);
        return std::vector<std::string>(lines.begin() + static_cast<long>(marked_), lines.end());
    }

    bool done_ = false;
    std::size_t marked_ = 0;
    std::string title_;
};


// The same user in the Create Database dialog, opened from the Setup dialog: its own help topic,
// and the colours and frame handed to CTL3D as the Setup dialog's are.
class CreateFrameUser : public FrameUser {
public:
    bool WaitForInput(HWND dialog) override {
        char title[64] = {};
        GetWindowTextA(dialog, title, sizeof title);
        // The title is the sign of the Create dialog, so it is read before the rename below
        // changes it.
        if (!inCreate_ && std::string(title) == "Create Database") {
            inCreate_ = true;
            marked_ = TranscriptLines(true).size();
            talwin::user::PressHelp(dialog);
            SendMessageA(dialog, WM_SYSCOLORCHANGE, 0, 0);
            SetWindowTextA(dialog, "Renamed create");
            char renamed[64] = {};
            GetWindowTextA(dialog, renamed, sizeof renamed);
            title_ = renamed;
        }
        // This calls ProbingUser directly, not FrameUser, whose first-wait steps would otherwise
        // rename the Setup dialog as well.
        return ProbingUser::WaitForInput(dialog);
    }

private:
    bool inCreate_ = false;
};

// A plain TEST, because the user must be a CreateFrameUser; the sandbox, component folder and
// resources are therefore set up here, before ConfigDSN runs.
TEST(SetupDialogMessages, CreateDialogHandsOnHelpColoursAndFrameToo) {
    odbcenv::OdbcSandbox sandbox;
    testenv::ScopedEnv components("KSTR_COMPONENT_DIR", testenv::BuildLibDir());
    coretest::UseLibraryResources();
    CreateFrameUser user;
    user.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    user.Click(IDC_CREATE);
    user.Click(IDCANCEL);
    user.Click(IDCANCEL);

    const std::string attributes = odbcenv::Attributes({});
    EXPECT_FALSE(ConfigDSN(user.ParentWindow(), ODBC_ADD_DSN, kDriver, attributes.c_str()));
    EXPECT_EQ(user.title_, "Renamed create");
    const auto lines = user.LinesSinceMark();
    // Guards the range of three taken below, which would run past the end of a shorter list.
    ASSERT_GE(lines.size(), 3u) << testing::PrintToString(lines);
    // Only the first three lines matter here; the end lines of both dialogs follow. This help line
    // ends in 1 0, against 1 4 for the Setup dialog.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"help \"Talsetup.hlp\" 1 0", "ctl3d Ctl3dColorChange", "ctl3d Ctl3dDlgFramePaint"}));
}

TEST(SetupDialogMessages, HelpColoursAndTitleGoWhereTheyBelong) {
    odbcenv::OdbcSandbox sandbox;
    testenv::ScopedEnv components("KSTR_COMPONENT_DIR", testenv::BuildLibDir());
    coretest::UseLibraryResources();
    FrameUser user;
    user.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    user.Click(IDCANCEL);

    const std::string attributes = odbcenv::Attributes({});
    EXPECT_FALSE(ConfigDSN(user.ParentWindow(), ODBC_ADD_DSN, kDriver, attributes.c_str()));
    EXPECT_EQ(user.title_, "Renamed");
    // The whole tail is compared: Ctl3dUnregister must come after the dialog's end line, and
    // nothing may follow it.
    EXPECT_EQ(user.LinesSinceMark(), (std::vector<std::string>{"help \"Talsetup.hlp\" 1 4", "ctl3d Ctl3dColorChange",
                                               "ctl3d Ctl3dDlgFramePaint", "end 108 -> 2", "ctl3d Ctl3dUnregister"}));
}

}  // namespace
