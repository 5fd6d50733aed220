// The Create Database dialog, driven as a user would, against the real utility library: what
// the user sees (transcript and the dialog's state after each action), what the catalogue holds
// afterwards and which dictionary files are on disk.
#include "create_fixture.h"

#include "dialogs/create_dialog.h"
#include "dialogs/setup_dialog.h"
#include "engine/catalogue.h"
#include "resources/resource.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace {

namespace fs = std::filesystem;

using dialogtest::Box;
using dialogtest::ControlById;
using createtest::CatalogueRow;
using createtest::HasDictionaryFiles;
using Lines = std::vector<std::string>;

// Transcript lines are compared as whole strings, with the dialog's number and caption in them, so
// a new caption or number in the resources has to be followed here. The matching closing lines,
// such as "end 113 -> 2", are written out in the tests, where the last number is the value the
// dialog ended with.
constexpr const char* kOpened = "dialog 113 \"Create Database\"";
constexpr const char* kAddOpened = "dialog 131 \"Add data file location\"";
constexpr const char* kClassic = "Classic (OS authentication and authorization)";
constexpr const char* kMixed = "Mixed (OS authentication, DB authorization)";
constexpr const char* kDatabase = "Database (DB authentication and authorization)";
constexpr const char* kAskDictionary =
    "Do you want to create data dictionary files in the specified data dictionary location for your unbound named "
    "database?";
constexpr UINT kQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;
// The catalogue's names while a test has created nothing. Comparing the whole list, order
// included, shows both that no database was added and that none of the seeded ones went.
const Lines kSeeded{"DEMODATA", "KESTRINESYSDB"};

// What the Create Database dialog shows, as DialogUser's state line gives it.
struct Shown {
    // The defaults describe the dialog as it has just opened, so `{}` stands for that state and a
    // test names only what differs from it. Designated initializers must follow the order of
    // declaration: moving a field here breaks the expectations below.
    std::string name{};
    int integrity = 1;
    int bound = 0;
    int policy = 0;
    std::string dictionary{};
    Lines list{};
    // Positions counted from 0 in the sorted list, in rising order whatever the order of the
    // clicks.
    std::vector<int> selected{};
    bool ok = false;
    bool del = false;
};

// The result must match the user's state line character for character. The defaults give: name ""
// integrity 1 bound 0 policy 0 dictionary "" list [] selected [] OK off Delete off. Texts are put
// between quotes as they are, with no escaping, so a Windows path keeps its single backslashes.
// CreateRefused also searches a state line for " OK on ", blanks included.
std::string Line(const Shown& s) {
    auto quoted = [](const std::string& t) { return "\"" + t + "\""; };
    std::string list = "[", selected = "[";
    for (size_t i = 0; i < s.list.size(); ++i) list += (i ? ", " : "") + quoted(s.list[i]);
    for (size_t i = 0; i < s.selected.size(); ++i) selected += (i ? ", " : "") + std::to_string(s.selected[i]);
    return "name " + quoted(s.name) + " integrity " + std::to_string(s.integrity) + " bound " + std::to_string(s.bound) +
           " policy " + std::to_string(s.policy) + " dictionary " + quoted(s.dictionary) + " list " + list + "] selected " +
           selected + "] OK " + (s.ok ? "on" : "off") + " Delete " + (s.del ? "on" : "off");
}

// One line for each state, in order. As the tests compare the whole vector, a state too many or
// too few fails just as a wrong one does.
Lines LinesOf(const std::vector<Shown>& states) {
    Lines lines;
    for (const auto& s : states) lines.push_back(Line(s));
    return lines;
}

// A test first queues what the user will do on `user`, then runs the dialog, which plays the steps
// and returns its end value; only after that are transcript, states and catalogue there to be
// checked. A queue without a final step that closes the dialog leaves nothing to end it.
class CreateDialog : public createtest::CatalogueDialogTest {
protected:
    CreateDialog() {
        // The catalogue is made and seeded by its first request; tests compare with it.
        DWORD count = 0;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor. The count itself is not looked at; the call is made for
        // its effect.
        EXPECT_EQ(GetNamedDatabaseCount(ghEngineSession, (WORD)gnEngineKind, &count), 0);
    }

    // The Add dialog of the "&Add..." button, with this location typed and confirmed.
    void AddLocation(const std::string& location) {
        // InDialog sends the steps after it to the Add dialog, and once that one is closed the
        // next step goes to the Create dialog again. The whole sequence adds a single state to
        // those of the Create dialog, the one after the Add dialog has gone.
        user.Click(IDC_ADD_LOCATION);
        user.InDialog(IDD_ADD_LOCATION);
        user.Type(IDC_LOCATION, location);
        user.Click(IDOK);
    }

    // Read from the catalogue's own file and not asked of the library, so a wrong answer from the
    // library cannot hide a wrong record. The result is empty when the name is not there.
    std::optional<CatalogueRow> Row(const std::string& name) const { return createtest::ReadCatalogue(DataDir(), name); }
    Lines Names() const { return createtest::CatalogueNames(DataDir()); }
    // The dictionary folder of a database made by the seeding. Its files are in use by that
    // database, which is what the refusals for shared dictionaries need.
    std::string SeedDictionary(const std::string& name) const {
        return (DataDir() / "databases" / name / "dict").string();
    }
    std::string Slot(int key) const { return gpAttributes->slot[key].value; }
};

TEST_F(CreateDialog, OpensEmptyWithItsDefaultsAndCancelSendsNothing) {
    user.Click(IDC_HELP_BUTTON);
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    EXPECT_EQ(Transcript(), (Lines{kOpened, "help \"Talsetup.hlp\" 1 0", "end 113 -> 2"}));
    // Three states for two actions: as opened, after Help and after Cancel. The first state is
    // always the untouched dialog, so a list of expected states is one longer than the number of
    // actions on the dialog.
    EXPECT_EQ(user.States(IDD_CREATE_DATABASE), LinesOf({{}, {}, {}}));
    // Limits, extent and policy entries are not part of the state line, so they are read from the
    // view of the dialog as it opened.
    const auto opened = user.Views(IDD_CREATE_DATABASE).front();
    EXPECT_EQ(ControlById(opened, IDC_DATABASE_NAME).textLimit, 20);
    EXPECT_EQ(ControlById(opened, IDC_DICTIONARY).textLimit, 255);
    EXPECT_EQ(ControlById(opened, IDC_DATA_LOCATIONS).horizontalExtent, 3500);
    EXPECT_EQ(ControlById(opened, IDC_SECURITY_POLICY).entries, (Lines{kClassic, kMixed, kDatabase}));
    EXPECT_FALSE(gfDatabaseCreated);
    EXPECT_EQ(Names(), kSeeded);
}

TEST_F(CreateDialog, NameAndDictionaryStopAtTheirLimits) {
    user.Type(IDC_DATABASE_NAME, std::string(25, 'N'));
    user.Type(IDC_DICTIONARY, "/" + std::string(300, 'd'));
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    // 301 characters are typed and 255 stay: the slash and 254 times "d". The list entry must show
    // the same shortened text, because it mirrors what the box holds and not what was typed.
    const std::string dictionary = "/" + std::string(254, 'd');
    EXPECT_EQ(user.States(IDD_CREATE_DATABASE).back(),
              Line({.name = std::string(20, 'N'), .dictionary = dictionary, .list = {dictionary}, .ok = true}));
}

// The list holds exactly one entry for the dictionary location, whatever the user does to it.
TEST_F(CreateDialog, DictionaryLocationIsMirroredByOneListEntry) {
    user.Type(IDC_DICTIONARY, "C:\\D");
    // Type adds at the end of the box, so this makes "C:\DB". The entry "C:\D" must be replaced by
    // it, not joined by a second one.
    user.Type(IDC_DICTIONARY, "B");
    user.Clear(IDC_DICTIONARY);
    user.Type(IDC_DICTIONARY, "C:\\X");
    user.Type(IDC_DATABASE_NAME, "ORDERS");
    // An empty box has no entry: clearing it takes the mirror out of the list, and OK goes off
    // although the name is still there.
    user.Clear(IDC_DICTIONARY);
    user.Type(IDC_DICTIONARY, "/srv");
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    EXPECT_EQ(user.States(IDD_CREATE_DATABASE),
              LinesOf({
                  {},
                  {.dictionary = "C:\\D", .list = {"C:\\D"}},
                  {.dictionary = "C:\\DB", .list = {"C:\\DB"}},
                  {},
                  {.dictionary = "C:\\X", .list = {"C:\\X"}},
                  {.name = "ORDERS", .dictionary = "C:\\X", .list = {"C:\\X"}, .ok = true},
                  {.name = "ORDERS"},
                  {.name = "ORDERS", .dictionary = "/srv", .list = {"/srv"}, .ok = true},
                  {.name = "ORDERS", .dictionary = "/srv", .list = {"/srv"}, .ok = true},
              }));
    EXPECT_EQ(Names(), kSeeded);
}

// An added location that equals the dictionary text but for case is a second entry; the next
// change of the dictionary box replaces only one of the two.
TEST_F(CreateDialog, ChangeOfTheDictionaryDeletesOnlyOneOfTwoEqualEntries) {
    user.Type(IDC_DICTIONARY, "C:\\DB");
    AddLocation("c:\\db");
    // The box now reads "C:\DB2". To replace the mirror, the dialog has to find the old text
    // "C:\DB" in a list where two entries match it when case is ignored.
    user.Type(IDC_DICTIONARY, "2");
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    EXPECT_EQ(Transcript(), (Lines{kOpened, kAddOpened, "end 131 -> 1", "end 113 -> 2"}));
    auto views = user.Views(IDD_CREATE_DATABASE);
    auto entries = [](const talwin::view::DialogView& view) { return ControlById(view, IDC_DATA_LOCATIONS).entries; };
    // An ASSERT, since the views are indexed below. They are: 0 opened, 1 after the dictionary was
    // typed, 2 after the Add, 3 after the "2", 4 after Cancel.
    ASSERT_EQ(views.size(), 5u);
    // A sorted list keeps equal entries in the order they came: the dictionary's mirror first,
    // the added location after it. The change looks the mirror up from the list's start, so the
    // mirror goes and the location the user added stays.
    EXPECT_EQ(entries(views[2]), (Lines{"C:\\DB", "c:\\db"}));
    EXPECT_EQ(entries(views[3]), (Lines{"c:\\db", "C:\\DB2"}));
}

TEST_F(CreateDialog, OkNeedsAName_ADictionaryAndAListEntry) {
    user.Type(IDC_DATABASE_NAME, "ORDERS");
    user.Type(IDC_DICTIONARY, "/d");
    user.Choose(IDC_DATA_LOCATIONS, "/d");
    // Deleting the mirror leaves "/d" in the dictionary box but the list empty, and that alone
    // turns OK off.
    user.Click(IDC_DELETE_LOCATION);
    // Any change of the box mirrors it anew, even when the old entry is no longer there to be
    // replaced: "/dx" enters the list and OK comes back on.
    user.Type(IDC_DICTIONARY, "x");
    user.Clear(IDC_DATABASE_NAME);
    user.Type(IDC_DATABASE_NAME, "O");
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    EXPECT_EQ(user.States(IDD_CREATE_DATABASE),
              LinesOf({
                  {},
                  {.name = "ORDERS"},
                  {.name = "ORDERS", .dictionary = "/d", .list = {"/d"}, .ok = true},
                  {.name = "ORDERS", .dictionary = "/d", .list = {"/d"}, .selected = {0}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/d"},
                  {.name = "ORDERS", .dictionary = "/dx", .list = {"/dx"}, .ok = true},
                  {.dictionary = "/dx", .list = {"/dx"}},
                  {.name = "O", .dictionary = "/dx", .list = {"/dx"}, .ok = true},
                  {.name = "O", .dictionary = "/dx", .list = {"/dx"}, .ok = true},
              }));
}

TEST_F(CreateDialog, AddAndDeleteKeepOkAndDeleteUpToDate) {
    user.Type(IDC_DATABASE_NAME, "ORDERS");
    AddLocation("/b");
    user.Click(IDC_ADD_LOCATION);  // cancelled: nothing added
    user.InDialog(IDD_ADD_LOCATION);
    user.Click(IDCANCEL);
    AddLocation("/a");
    AddLocation("/a");  // an equal entry is added again
    // Until here there were a name and up to three entries, yet OK stayed off for want of a
    // dictionary. "/c" is mirrored as the fourth entry and turns it on.
    user.Type(IDC_DICTIONARY, "/c");
    // Choose finds an entry by its text, ChooseIndex by its place in the sorted list "/a", "/a",
    // "/b", "/c". The place is needed to reach one particular entry of the two equal ones.
    user.Choose(IDC_DATA_LOCATIONS, "/b");
    user.ChooseIndex(IDC_DATA_LOCATIONS, 0);
    user.ChooseIndex(IDC_DATA_LOCATIONS, 3);
    user.ChooseIndex(IDC_DATA_LOCATIONS, 3);  // a second click clears it again
    user.ChooseIndex(IDC_DATA_LOCATIONS, 3);
    // Going from the highest place down keeps the lower places valid while entries disappear. Of
    // the four only the second "/a" is left. The mirror "/c" goes too, but the box still holds its
    // text and the list is not empty, so OK stays on; the next delete empties the list and turns
    // it off.
    user.Click(IDC_DELETE_LOCATION);  // entries 3, 2 and 0, from the highest
    user.Choose(IDC_DATA_LOCATIONS, "/a");
    user.Click(IDC_DELETE_LOCATION);
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    EXPECT_EQ(Transcript(), (Lines{kOpened, kAddOpened, "end 131 -> 1", kAddOpened, "end 131 -> 2", kAddOpened,
                                   "end 131 -> 1", kAddOpened, "end 131 -> 1", "end 113 -> 2"}));
    const Lines four{"/a", "/a", "/b", "/c"};
    EXPECT_EQ(user.States(IDD_CREATE_DATABASE),
              LinesOf({
                  {},
                  {.name = "ORDERS"},
                  {.name = "ORDERS", .list = {"/b"}},
                  {.name = "ORDERS", .list = {"/b"}},
                  {.name = "ORDERS", .list = {"/a", "/b"}},
                  {.name = "ORDERS", .list = {"/a", "/a", "/b"}},
                  {.name = "ORDERS", .dictionary = "/c", .list = four, .ok = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = four, .selected = {2}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = four, .selected = {0, 2}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = four, .selected = {0, 2, 3}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = four, .selected = {0, 2}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = four, .selected = {0, 2, 3}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = {"/a"}, .ok = true},
                  {.name = "ORDERS", .dictionary = "/c", .list = {"/a"}, .selected = {0}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = "/c"},
                  {.name = "ORDERS", .dictionary = "/c"},
              }));
    EXPECT_STREQ(gpAttributes->slot[KEY_DATAFILES].value, "") << "emptied after each Add";
}

// The request carries every entry of the list in the list's sorted order, joined by ";".
TEST_F(CreateDialog, RequestCarriesTheLocationsInTheListsOrder) {
    struct Case {
        std::string label;
        std::string dictionary, first, second;  // typed, added, added
        std::string joined;                     // what the slot holds and the request carries
        fs::path dictionaryFolder;              // where the files are written
        std::string catalogued;                 // the locations as the catalogue holds them
    };
    // The folders named by both cases must exist before the dialog runs, because the engine
    // refuses a data file location that does not. On Linux "C:" is an ordinary folder name.
    // Folder("") ends in a separator; parent_path drops it, so that "/C:/A" can be appended to
    // `work` without doubling the slash.
    const std::string base = Folder("linux");
    const std::string work = fs::path(Folder("")).parent_path().string();
    for (const char* folder : {"C:/A", "C:/B", "C:/DB", "linux/a", "linux/b", "linux/db"})
        fs::create_directories(fs::path(work) / folder);
    // In both cases the locations arrive in the order DB, B, A and must leave in the order A, B,
    // DB, which shows that the list's sorting and not the order of typing decides.
    const Case cases[] = {
        {"windows_names", "C:\\DB", "C:\\B", "C:\\A", "C:\\A;C:\\B;C:\\DB", fs::path(work) / "C:" / "DB",
         work + "/C:/A;" + work + "/C:/B;" + work + "/C:/DB"},
        {"linux_folders", base + "/db", base + "/b", base + "/a", base + "/a;" + base + "/b;" + base + "/db",
         base + "/db", base + "/a;" + base + "/b;" + base + "/db"},
    };
    // "C:\DB" is the folder "C:/DB" of the working directory, for the library and the engine alike;
    // the engine keeps such a relative location as the absolute folder it named when asked.
    createtest::ScopedWorkingDirectory workIn(Folder(""));
    // Each case needs a database name of its own, ORDERS1 and ORDERS2, since the second create
    // under one name would be refused.
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "ORDERS" + std::to_string(++number);
        // A user for this case alone, so that its transcript holds one run of the dialog. It
        // brings its own parent window, with which the dialog is opened below.
        createtest::DialogUser run;
        run.Type(IDC_DATABASE_NAME, name);
        // A bound database is created without the question about dictionary files, so no answer
        // has to be queued after OK.
        run.Click(IDC_BOUND);
        run.Type(IDC_DICTIONARY, c.dictionary);
        for (const auto& location : {c.first, c.second}) {
            run.Click(IDC_ADD_LOCATION);
            run.InDialog(IDD_ADD_LOCATION);
            run.Type(IDC_LOCATION, location);
            run.Click(IDOK);
        }
        run.Click(IDOK);
        // The first case leaves this flag set; without the reset the check below would pass in the
        // second case even if nothing were created.
        gfDatabaseCreated = FALSE;
        EXPECT_EQ(DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_CREATE_DATABASE), run.ParentWindow(), CreateDlgProc, 0),
                  IDOK);
        EXPECT_EQ(run.TranscriptLines(), (Lines{kOpened, kAddOpened, "end 131 -> 1", kAddOpened, "end 131 -> 1",
                                                "cursor wait", "cursor arrow", "end 113 -> 1"}));
        EXPECT_TRUE(gfDatabaseCreated);
        EXPECT_EQ(Slot(KEY_DBQ), name) << "the name waits for the DSN Setup dialog";
        // The slot keeps the text as typed, "C:\DB", while the catalogue row below holds the
        // absolute folder the engine made of it.
        EXPECT_EQ(Slot(KEY_DICTIONARY), c.dictionary);
        EXPECT_EQ(Slot(KEY_DATAFILES), c.joined);
        // The four numbers are bound, integrity enforced, create dictionary and security policy,
        // in the order of CatalogueRow's fields.
        EXPECT_EQ(Row(name), (CatalogueRow{name, c.dictionaryFolder.string(), c.catalogued, 1, 1, 1, 0}));
        EXPECT_TRUE(HasDictionaryFiles(c.dictionaryFolder));
    }
}

// What decides the flags of the request: Bound, the dictionary files already in an unbound
// database's folder and, only where the folder exists without any, the user's answer.
struct FlagCase {
    // The table below fills these fields by position, so a new field belongs at the end or every
    // row must change.
    const char* label;
    bool bound;
    // The check box is on when the dialog opens, so one click clears it.
    bool clearIntegrity;
    const char* policy;  // chosen, or null to keep Classic
    bool ddfFileThere;   // "old.Ddf" in the dictionary folder
    int answer;          // to the question of string 1010, or 0 when none comes
    bool created;
    CatalogueRow expected;  // name, dictionary and locations filled in by the test
    Lines files;            // of the dictionary folder afterwards
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its label;
// otherwise it would print the structure's bytes.
void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.label; }

// Sorted, as FilesIn returns them. The comparison is exact, so any further file in the folder
// fails it.
const Lines kDictionaryFiles{"FIELD.DDF", "FILE.DDF", "INDEX.DDF"};

class CreateFlags : public CreateDialog, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(CreateFlags, FlagsOfTheRequestAndTheFilesOnDisk) {
    const FlagCase& c = GetParam();
    const std::string dictionary = Folder("dict");
    // The extension in mixed case has to count as a dictionary file: the case that uses it expects
    // no question, createDictionary 0 and this file still alone in the folder.
    if (c.ddfFileThere) testenv::WriteFile(fs::path(dictionary) / "old.Ddf", "an earlier dictionary\n");

    user.Type(IDC_DATABASE_NAME, "ORDERS");
    if (c.bound) user.Click(IDC_BOUND);
    if (c.clearIntegrity) user.Click(IDC_INTEGRITY);
    if (c.policy != nullptr) user.Choose(IDC_SECURITY_POLICY, c.policy);
    user.Type(IDC_DICTIONARY, dictionary);
    user.Click(IDOK);
    if (c.answer != 0) user.AnswerMessageBox(c.answer);
    // After a cancelled question the Create dialog is still open and needs a step to close it.
    // After a successful create it has ended by itself.
    if (!c.created) user.Click(IDCANCEL);

    // The question comes while the wait cursor is shown, so its line lies between the two cursor
    // lines. With the answer Cancel the transcript is: opened, cursor wait, the question, cursor
    // arrow, end with 2.
    Lines expected{kOpened, "cursor wait"};
    if (c.answer != 0) expected.push_back(Box(kAskDictionary, kQuestion, c.answer));
    expected.push_back("cursor arrow");
    expected.push_back(c.created ? "end 113 -> 1" : "end 113 -> 2");

    EXPECT_EQ(RunCreate(), c.created ? IDOK : IDCANCEL);
    EXPECT_EQ(Transcript(), expected);
    EXPECT_EQ(bool(gfDatabaseCreated), c.created);
    EXPECT_EQ(createtest::FilesIn(dictionary), c.files);
    if (c.created) {
        // The dictionary's mirror is the only entry of the list here, so the data locations are
        // the dictionary folder itself.
        CatalogueRow row = c.expected;
        row.name = "ORDERS";
        row.dictionary = dictionary;
        row.dataLocations = dictionary;
        EXPECT_EQ(Row("ORDERS"), row);
    } else {
        EXPECT_EQ(Names(), kSeeded) << "nothing was sent";
        auto states = user.States(IDD_CREATE_DATABASE);
        // The last state is the one after Cancel, the one before it follows OK and its answered
        // question, and the third from the end precedes OK. Answering a message box adds no state.
        // The size is asserted first because the subtraction is unsigned.
        ASSERT_GE(states.size(), 3u);
        EXPECT_EQ(states[states.size() - 2], states[states.size() - 3]) << "the dialog is as the user left it";
    }
}

// Yes and No both create the database; they differ in createDictionary and in whether files
// appear. The policy is not stored as its place in the box: Database is the third entry, place 2,
// and is expected as 3. The labels become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, CreateFlags,
    ::testing::Values(
        FlagCase{"bound_asks_nothing_and_creates_the_files", true, false, nullptr, false, 0, true,
                 {.bound = 1, .integrityEnforced = 1, .createDictionary = 1, .securityPolicy = 0}, kDictionaryFiles},
        FlagCase{"unbound_beside_dictionary_files_asks_nothing", false, false, nullptr, true, 0, true,
                 {.bound = 0, .integrityEnforced = 1, .createDictionary = 0, .securityPolicy = 0}, {"old.Ddf"}},
        FlagCase{"unbound_in_an_empty_folder_yes", false, false, nullptr, false, IDYES, true,
                 {.bound = 0, .integrityEnforced = 1, .createDictionary = 1, .securityPolicy = 0}, kDictionaryFiles},
        FlagCase{"unbound_in_an_empty_folder_no", false, false, nullptr, false, IDNO, true,
                 {.bound = 0, .integrityEnforced = 1, .createDictionary = 0, .securityPolicy = 0}, {}},
        FlagCase{"unbound_in_an_empty_folder_cancel_sends_nothing", false, false, nullptr, false, IDCANCEL, false, {}, {}},
        FlagCase{"mixed_policy_without_integrity", true, true, kMixed, false, 0, true,
                 {.bound = 1, .integrityEnforced = 0, .createDictionary = 1, .securityPolicy = 1}, kDictionaryFiles},
        FlagCase{"database_policy_is_3", true, false, kDatabase, false, 0, true,
                 {.bound = 1, .integrityEnforced = 1, .createDictionary = 1, .securityPolicy = 3}, kDictionaryFiles}),
    [](const auto& info) { return std::string(info.param.label); });

// A create the engine (or the library) refuses: the message of its status, and the dialog stays
// open with everything as the user left it; Cancel then ends it with 2 and nothing is created.
enum class Dictionary { NewFolder, Missing, DemoDatabases, SystemDatabases, WithSemicolon, StrayDdfFile };

// Each row is one request that fails for a single reason; everything else in it would be accepted.
// `flags` and `text` must equal those of the message box exactly.
struct RefusalCase {
    const char* label;
    const char* name;
    bool bound;
    Dictionary dictionary;
    std::string extraLocation;  // added with Add; empty for none
    bool runOutOfMemory;
    UINT flags;
    std::string text;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class CreateRefused : public CreateDialog, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // Prepares the folder as well as naming it, so it is called before the files are listed.
    // StrayDdfFile leaves the switch and is built below it; a new enumerator without its own case
    // would silently end up there too.
    std::string DictionaryFolder(Dictionary kind) {
        switch (kind) {
        case Dictionary::NewFolder: return Folder("dict");
        // The false keeps the folder from being made: this case needs a path that leads nowhere.
        case Dictionary::Missing: return Folder("no-such-folder", false);
        case Dictionary::DemoDatabases: return SeedDictionary("DEMODATA");
        case Dictionary::SystemDatabases: return SeedDictionary("KESTRINESYSDB");
        case Dictionary::WithSemicolon: return Folder("dict;copy");
        case Dictionary::StrayDdfFile: break;
        }
        std::string folder = Folder("stray");
        testenv::WriteFile(fs::path(folder) / "LEFT.DDF", "a dictionary file no database uses\n");
        return folder;
    }
};

TEST_P(CreateRefused, MessageOfTheStatusAndTheDialogStaysAsTheUserLeftIt) {
    const RefusalCase& c = GetParam();
    const std::string dictionary = DictionaryFolder(c.dictionary);
    // Taken after the folder was prepared, so LEFT.DDF and the seeded databases' own files are in
    // it and only what the refused request might write would differ.
    const Lines filesBefore = createtest::FilesIn(dictionary);
    user.Type(IDC_DATABASE_NAME, c.name);
    if (c.bound) user.Click(IDC_BOUND);
    user.Type(IDC_DICTIONARY, dictionary);
    if (!c.extraLocation.empty()) AddLocation(c.extraLocation);
    user.Click(IDOK);
    user.AnswerMessageBox(IDOK);
    user.Click(IDCANCEL);
    // The failure is aimed at one allocation by its size. Both texts have the dictionary's length
    // because the dictionary is also the only location; a row with an extra location would need
    // another sum. For ORDERS and a folder of 40 characters it is 6 + 80 + 23 = 109 bytes. If the
    // record's layout changes, the 23 must follow.
    if (c.runOutOfMemory) {
        // The create record: the name, both texts and 23 bytes of lengths, flags and NULs.
        createtest::FailNextAllocationOf(std::string(c.name).size() + 2 * dictionary.size() + 23);
    }

    Lines expected{kOpened};
    if (!c.extraLocation.empty()) expected.insert(expected.end(), {kAddOpened, "end 131 -> 1"});
    expected.insert(expected.end(), {"cursor wait", Box(c.text, c.flags), "cursor arrow", "end 113 -> 2"});

    EXPECT_EQ(RunCreate(), IDCANCEL);
    EXPECT_EQ(Transcript(), expected);
    auto states = user.States(IDD_CREATE_DATABASE);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 2], states[states.size() - 3]) << "after OK as before it";
    // OK must still be usable, so that the user can correct the entry and try again.
    EXPECT_NE(states.back().find(" OK on "), std::string::npos) << states.back();
    EXPECT_FALSE(gfDatabaseCreated);
    EXPECT_EQ(Names(), kSeeded);
    EXPECT_EQ(createtest::FilesIn(dictionary), filesBefore) << "no dictionary file written";
}

// Starts the message of a status that has no wording of its own; the status's text follows it. The
// other refusals below are spelled out whole.
const std::string kFailed = "Failed to create database. ";

// "demodata" in small letters must clash with the seeded DEMODATA. Status 2313 has two texts,
// chosen by whether the new database is bound. For the length case, a slash and 511 times "x"
// already fill 512 characters, so the semicolon and the dictionary push the joined text over the
// limit. The unbound row with a missing folder has only the one answer queued, so a question
// before the refusal would show in the transcript.
INSTANTIATE_TEST_SUITE_P(
    Statuses, CreateRefused,
    ::testing::Values(
        RefusalCase{"name_taken_2303", "demodata", true, Dictionary::NewFolder, "", false, MB_ICONERROR,
                    "The database name must be unique. The specified name already exists. Please specify another "
                    "database name."},
        RefusalCase{"unbound_in_a_missing_folder_2305_asks_nothing", "ORDERS", false, Dictionary::Missing, "", false,
                    MB_ICONERROR, "The database is not created. The dictionary path specified does not exist."},
        RefusalCase{"bound_in_a_shared_dictionary_2313", "ORDERS", true, Dictionary::DemoDatabases, "", false,
                    MB_ICONEXCLAMATION,
                    "Bound database not created. The data dictionary files specified are shared. Bound database "
                    "cannot have shared data dictionary files. You must first remove the data dictionary at the "
                    "specified location using the Kestrine Control Center, or you can create the named database as "
                    "an unbound database, and then bind the named database using the Kestrine Control Center."},
        RefusalCase{"unbound_in_a_bound_databases_dictionary_2313", "ORDERS", false, Dictionary::SystemDatabases, "",
                    false, MB_ICONEXCLAMATION,
                    "Database not created. The data dictionary files cannot be shared. The files might be used by a "
                    "bound database."},
        RefusalCase{"dictionary_files_there_already_290", "ORDERS", true, Dictionary::StrayDdfFile, "", false,
                    MB_ICONINFORMATION,
                    "Dictionary files are not created. They already exist at the specified location."},
        RefusalCase{"no_memory_for_the_request_222", "ORDERS", true, Dictionary::NewFolder, "", true, MB_ICONERROR,
                    kFailed + "There is not enough memory to carry out the request on the catalogue of named "
                              "databases."},
        RefusalCase{"other_status_with_the_engines_text", "ORDERS", true, Dictionary::NewFolder, "/no/such/data", false,
                    MB_ICONERROR, kFailed + "A data file location does not exist, or none was given."},
        RefusalCase{"locations_longer_than_512_are_never_sent", "ORDERS", true, Dictionary::NewFolder,
                    "/" + std::string(511, 'x'), false, MB_ICONERROR,
                    "The database is not created. Joined by semicolons, the data file locations are longer than 512 "
                    "characters. Please delete one or more data file locations."},
        RefusalCase{"dictionary_folder_with_a_semicolon_is_never_sent", "ORDERS", true, Dictionary::WithSemicolon, "",
                    false, MB_ICONERROR,
                    "The database is not created. The dictionary location holds a semicolon (;), which separates "
                    "the data file locations. Please choose a folder whose name has no semicolon."}),
    [](const auto& info) { return std::string(info.param.label); });

// Joined by ";", the list may take exactly the 512 characters of its slot, and not one more.
TEST_F(CreateDialog, JoinedLocationsFillTheirSlotExactlyAndNoFurther) {
    const std::string dictionary = Folder("d");
    const std::string base = Folder("");
    for (size_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra ? "513 characters" : "512 characters");
        // base + a…a/b…b sorts before base + "d": the location, ";" and the dictionary.
        const size_t locationLength = 511 - dictionary.size() + extra;
        // With a base of 40 characters the dictionary has 41, the location 470, `first` 240 and
        // the rest 229 times "b": 470 + 1 + 41 = 512, and one more in the second round. The
        // location is split into two folders because a single name on Linux may not exceed 255
        // bytes. The base must stay below 155 characters, or the unsigned count of "b" wraps.
        const std::string first = base + std::string(200, 'a');
        const std::string location = first + "/" + std::string(locationLength - first.size() - 1, 'b');
        fs::create_directories(location);
        const std::string name = extra ? "TOOLONG" : "EXACT";
        createtest::DialogUser run;
        run.Type(IDC_DATABASE_NAME, name);
        run.Click(IDC_BOUND);
        run.Type(IDC_DICTIONARY, dictionary);
        run.Click(IDC_ADD_LOCATION);
        run.InDialog(IDD_ADD_LOCATION);
        run.Type(IDC_LOCATION, location);
        run.Click(IDOK);
        // The OK before this one closed the Add dialog; this one goes to the Create dialog and
        // sends the request.
        run.Click(IDOK);
        if (extra) {
            run.AnswerMessageBox(IDOK);
            run.Click(IDCANCEL);
        }
        EXPECT_EQ(DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_CREATE_DATABASE), run.ParentWindow(), CreateDlgProc, 0),
                  extra ? IDCANCEL : IDOK);
        auto row = Row(name);
        if (extra) {
            EXPECT_FALSE(row);
            EXPECT_EQ(run.MessageBoxes().size(), 1u);
        } else {
            // Must hold before the row is dereferenced below.
            ASSERT_TRUE(row);
            EXPECT_EQ(row->dataLocations, location + ";" + dictionary);
            EXPECT_EQ(row->dataLocations.size(), 512u);
        }
        // Removes both parts of the location at once. The dictionary folder is emptied and made
        // again because the first round wrote dictionary files into it, and those could make the
        // second round fail for a reason other than the length.
        fs::remove_all(fs::path(first));
        fs::remove_all(fs::path(dictionary));
        fs::create_directories(dictionary);
    }
}

// B&rowse... puts the chosen folder into the dictionary box, where it is mirrored as typing
// would; a browser that gives nothing changes nothing.
TEST_F(CreateDialog, BrowsedFolderBecomesTheDictionaryLocation) {
    const std::string folder = Folder("browsed");
    user.Type(IDC_DATABASE_NAME, "ORDERS");
    // The answer queued after each click belongs to the browser that click opens, and adds no
    // state of its own.
    user.Click(IDC_BROWSE_DICTIONARY);
    user.PickFolder(folder);
    user.Click(IDC_BROWSE_DICTIONARY);
    user.CancelBrowser();
    user.Click(IDC_BROWSE_DICTIONARY);
    // The user picks something that has no folder path. Access denied is error 5, seen in the
    // transcript as "no path 5", and brings a message box that has to be answered before the
    // dialog goes on.
    user.PickItemWithoutPath(ERROR_ACCESS_DENIED);
    user.AnswerMessageBox(IDOK);
    user.Choose(IDC_DATA_LOCATIONS, folder);
    // With the mirror deleted, a browser that is cancelled must not bring it back, as it would if
    // the dialog wrote the old text into the box again.
    user.Click(IDC_DELETE_LOCATION);
    user.Click(IDC_BROWSE_DICTIONARY);
    user.CancelBrowser();
    user.Click(IDCANCEL);
    EXPECT_EQ(RunCreate(), IDCANCEL);
    const std::string browse = "browse \"Select directory name: \" 9 -> ";
    EXPECT_EQ(Transcript(), (Lines{kOpened, browse + "\"" + folder + "\"", browse + "cancel", browse + "no path 5",
                                   Box("Permission to access this item is denied.\nFailed to select a valid directory.",
                                       MB_ICONINFORMATION),
                                   browse + "cancel", "end 113 -> 2"}));
    // Expected three times in a row: after the folder was picked, after the cancelled browser and
    // after the item without a path.
    const Shown chosen{.name = "ORDERS", .dictionary = folder, .list = {folder}, .ok = true};
    EXPECT_EQ(user.States(IDD_CREATE_DATABASE),
              LinesOf({
                  {},
                  {.name = "ORDERS"},
                  chosen,
                  chosen,
                  chosen,
                  {.name = "ORDERS", .dictionary = folder, .list = {folder}, .selected = {0}, .ok = true, .del = true},
                  {.name = "ORDERS", .dictionary = folder},
                  {.name = "ORDERS", .dictionary = folder},
                  {.name = "ORDERS", .dictionary = folder},
              }));
}

}  // namespace
