// The real utility library, reached as the setup library reaches it: the catalogue requests,
// the loader and the build's registry, over a private data folder. Each test runs in a
// process of its own (ctest, PRE_TEST discovery), since the loader keeps its binding.
#include "component_dir.h"
#include "catalogue_seed.h"
#include "utility_catalogue.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <strings.h>

namespace {

using enginetest::Create;
using enginetest::Flags;
using enginetest::HasFile;
using enginetest::LookUp;

// What HasDictionaryFiles looks for as the sign of a created dictionary; all three must be there.
const char* const kDictionaryFiles[] = {"FILE.DDF", "FIELD.DDF", "INDEX.DDF"};

// Relative locations are taken from the current folder, which the test changes and puts back.
class ScopedCurrentFolder {
public:
    // The initialiser runs before the body, so previous_ holds the folder from before the change.
    // If the new folder does not exist, current_path throws and there is nothing to put back.
    explicit ScopedCurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(previous_); }
    // A copy would put the old folder back a second time, perhaps after another change of folder.
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Runs `create` in a child that the test hook kills once its files are written.
void CreateAndCrash(const std::function<void()>& create) {
    const pid_t child = fork();
    // A fatal assertion here returns from this helper only and the calling test goes on, so
    // callers check for the dictionary files themselves afterwards.
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Set after the fork, so the hook is in the child's environment alone and the parent's
        // later creates run normally.
        setenv("KSTR_UPI_TEST_AFTER_FILES", "crash", 1);
        create();
        // Reached only if the hook did not kill the child. _exit skips the destructors and the
        // test runner's own shutdown, which belong to the parent, and the WIFSIGNALED check then
        // fails the test.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

class UtilityCatalogue : public ::testing::Test {
protected:
    UtilityCatalogue() {
        for (const char* folder : {"work/dict", "work/data", "work/data2", "work/ddf"})
            std::filesystem::create_directories(data_ / folder);
        // The name is none of kDictionaryFiles and its extension is in mixed case, so the 290
        // refusals for this folder show that another dictionary file, however its extension is
        // cased, is enough to stop a create that would write its own.
        testenv::WriteFile(data_ / "work/ddf/old.Ddf", "an existing dictionary file\n");
    }

    std::string Folder(const std::string& relative) const { return (data_ / relative).string(); }
    // Each ";"-separated location made absolute; nothing stays nothing.
    std::string Locations(const std::string& relative) const {
        std::string result;
        std::size_t start = 0;
        while (start < relative.size()) {
            // With no further ";" find gives npos, the largest value, and min turns it into the
            // end of the text. For "work/data;work/missing" the ends are 9 and 22 and the next
            // starts 10 and 23, which stops the loop.
            const auto end = std::min(relative.find(';', start), relative.size());
            if (!result.empty()) result += ";";
            result += Folder(relative.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }
    // Where a seeded database keeps its dictionary. Tests use it both as an expected answer and as
    // a folder that is already taken.
    std::string SeedDictionary(const std::string& name) const { return Folder("databases/" + name + "/dict"); }

    bool HasDictionaryFiles(const std::string& folder) const {
        for (const char* file : kDictionaryFiles)
            if (!HasFile(std::filesystem::path(folder) / file)) return false;
        return true;
    }

    enginetest::PrivateDataDir data_;
};

TEST_F(UtilityCatalogue, NewCatalogueHoldsTheEngineDatabasesWithTheirDictionaries) {
    EXPECT_EQ(enginetest::Count(), 2);
    // Forty bytes are exactly two slots of 20, so the list fits with no room to spare and the
    // status is 0 rather than 2300.
    const auto list = enginetest::ListNames(40);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.names, (std::vector<std::string>{"DEMODATA", "KESTRINESYSDB"}));

    // Asked for in lower case and answered in the stored spelling, which shows both that case is
    // not regarded and that the name buffer is rewritten.
    const auto demo = LookUp("demodata");
    ASSERT_EQ(demo.status, 0);
    EXPECT_EQ(demo.name, "DEMODATA");
    EXPECT_EQ(demo.dictionary, SeedDictionary("DEMODATA"));
    EXPECT_EQ(demo.dataLocations, Folder("databases/DEMODATA/data"));
    EXPECT_EQ(demo.flags.bound, 0);
    EXPECT_EQ(LookUp("KESTRINESYSDB").flags.bound, 1);
    EXPECT_TRUE(HasDictionaryFiles(SeedDictionary("DEMODATA")));
    EXPECT_TRUE(HasDictionaryFiles(SeedDictionary("KESTRINESYSDB")));
    EXPECT_TRUE(std::filesystem::is_directory(data_ / "databases/DEMODATA/data"));
}

TEST_F(UtilityCatalogue, UnknownNameIsNotFound) { EXPECT_EQ(LookUp("NOSUCHDB").status, 2301); }

TEST_F(UtilityCatalogue, CreatedDatabaseIsCountedListedAndLookedUp) {
    const std::string dictionary = Folder("work/dict");
    const std::string locations = Folder("work/data") + ";" + Folder("work/data2");
    // Policy 3 and bound differ from the zeros that Flags and LookupResult start with, so the
    // checks on them below can pass only if the values went through the catalogue.
    ASSERT_EQ(Create("Orders", Flags(true, true, 3), dictionary, locations), 0);

    EXPECT_TRUE(HasDictionaryFiles(dictionary));
    EXPECT_EQ(enginetest::Count(), 3);
    // Sixty bytes hold three slots, the two seeded databases and the new one. The list follows the
    // name order, not the order of creation.
    EXPECT_EQ(enginetest::ListNames(60).names, (std::vector<std::string>{"DEMODATA", "KESTRINESYSDB", "Orders"}));
    const auto orders = LookUp("ORDERS");
    ASSERT_EQ(orders.status, 0);
    EXPECT_EQ(orders.name, "Orders");
    EXPECT_EQ(orders.dictionary, dictionary);
    EXPECT_EQ(orders.dataLocations, locations);
    EXPECT_EQ(orders.flags.bound, 1);
    EXPECT_EQ(orders.flags.integrityEnforced, 1);
    EXPECT_EQ(orders.flags.createDictionary, 1);
    EXPECT_EQ(orders.flags.securityPolicy, 3);
}

TEST_F(UtilityCatalogue, LocationsWrittenWithBackslashesAreFolders) {
    std::string dictionary = Folder("work/dict");
    std::replace(dictionary.begin(), dictionary.end(), '/', '\\');
    ASSERT_EQ(Create("Windowsy", Flags(false, true), dictionary, dictionary), 0);
    EXPECT_TRUE(HasDictionaryFiles(Folder("work/dict")));
    // The files went to the real folder, but the location is answered as it was written,
    // backslashes included. Relative locations are treated otherwise: they come back resolved.
    EXPECT_EQ(LookUp("Windowsy").dictionary, dictionary);
}

TEST_F(UtilityCatalogue, ShortListIsCutToWholeNamesWith2300) {
    // One byte short of two slots: the second name is left out whole rather than cut, and 2300
    // says that more names exist. With 19 bytes not even one slot fits and the list is empty.
    const auto cut = enginetest::ListNames(39);
    EXPECT_EQ(cut.status, 2300);
    EXPECT_EQ(cut.names, (std::vector<std::string>{"DEMODATA"}));
    EXPECT_EQ(enginetest::ListNames(19).status, 2300);
    EXPECT_TRUE(enginetest::ListNames(19).names.empty());
}

TEST_F(UtilityCatalogue, NameOfTwentyCharactersFillsItsSlot) {
    // Twenty characters are the longest name accepted, and they leave no byte for a terminator in
    // the slot; the refusal cases try 21. The leading A puts the name ahead of the seeded ones, so
    // it is the front of the list.
    ASSERT_EQ(Create("ABCDEFGHIJKLMNOPQRST", Flags(false, false), Folder("work/dict"), Folder("work/data")), 0);
    const auto list = enginetest::ListNames(60);
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.names.front(), "ABCDEFGHIJKLMNOPQRST");
}

// Beyond one names list (3,276 slots), and beyond the 16-bit count (65,535 databases): the
// count cannot say how many there are, but every name is still listed, in the catalogue's order.
class LargeCatalogue : public UtilityCatalogue, public ::testing::WithParamInterface<unsigned> {};

TEST_P(LargeCatalogue, ListsEveryNameInOrder) {
    const unsigned created = GetParam();
    ASSERT_TRUE(enginetest::AddNamedDatabases(data_.path(), enginetest::NumberedNames("Db", created)));
    // The two seeded databases come on top of the added ones.
    const unsigned total = created + 2;
    // The count stops at the largest 16-bit value: 3,277 databases are counted as they are, 70,002
    // are answered as 65,535, still with success.
    EXPECT_EQ(enginetest::Count(), std::min(total, 65535u));

    const auto list = enginetest::ListNames(total * DATABASE_NAME_SLOT);
    EXPECT_EQ(list.status, 0);
    ASSERT_EQ(list.names.size(), total);
    // The numbers are padded with zeros, so text order is also number order. With case ignored
    // "Db" comes before "DEMODATA", as b is before e, which puts the seeded names last.
    EXPECT_EQ(list.names[0], "Db00000");
    EXPECT_EQ(list.names[created - 1], enginetest::NumberedNames("Db", created).back());
    EXPECT_EQ(list.names[created], "DEMODATA");
    EXPECT_EQ(list.names[created + 1], "KESTRINESYSDB");
    // The comparison must ignore case like the catalogue's: by plain bytes the capital E of
    // DEMODATA would sort before the small b of Db00000.
    EXPECT_TRUE(std::is_sorted(list.names.begin(), list.names.end(),
                               [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));

    // Room for all names but one must give all but one and 2300, however many lists had to be
    // joined to get there.
    const auto cut = enginetest::ListNames((total - 1) * DATABASE_NAME_SLOT);
    EXPECT_EQ(cut.status, 2300);
    EXPECT_EQ(cut.names.size(), total - 1);
}

// With the seeded two the totals are 3,277, 3,302 and 70,002: one name past a single list, a
// little further past it, and past the 16-bit count. A list ends at 3,276 slots because 3,276
// times 20 is 65,520, and one slot more would exceed 65,535.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeCatalogue, ::testing::Values(3275u, 3300u, 70000u));

TEST_F(UtilityCatalogue, NameInTheFirstSlotListsTheNamesAfterIt) {
    ASSERT_TRUE(enginetest::AddNamedDatabases(data_.path(), {"alpha", "Bravo", "charlie"}));
    // One byte more than the room that is passed, so the buffer ends in a zero. The zeros after
    // the five letters also end the name in its slot.
    std::vector<char> buffer(101, 0);
    std::memcpy(buffer.data(), "BRAVO", 5);  // case not regarded, as the catalogue orders
    DWORD length = 100;
    ASSERT_EQ(GetNamedDatabaseList(-1, enginetest::kKind, &length, buffer.data()), 0);
    // Of five names in order, alpha, Bravo, charlie, DEMODATA and KESTRINESYSDB, three come after
    // BRAVO: 3 times 20 bytes. The reply starts in the first slot, over the name that was passed
    // in.
    ASSERT_EQ(length, 60u);
    EXPECT_STREQ(buffer.data(), "charlie");
    EXPECT_STREQ(buffer.data() + 20, "DEMODATA");
    EXPECT_STREQ(buffer.data() + 40, "KESTRINESYSDB");
}

TEST_F(UtilityCatalogue, UnboundDatabasesShareADictionary) {
    EXPECT_EQ(Create("Shared1", Flags(false, false), SeedDictionary("DEMODATA"), Folder("work/data")), 0);
    // The trailing slash spells the same folder differently. Neither create asks for dictionary
    // files, so the ones already there are no obstacle, and the seeded two and these make 4.
    EXPECT_EQ(Create("Shared2", Flags(false, false), SeedDictionary("DEMODATA") + "/", Folder("work/data")), 0);
    EXPECT_EQ(enginetest::Count(), 4);
}

struct Refusal {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* label;
    const char* name;
    NamedDatabaseFlags flags;
    const char* dictionary;  // relative to the data folder
    const char* data;        // relative to the data folder
    WORD status;
};

class CreateRefusals : public UtilityCatalogue, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CreateRefusals, AnswerTheirStatusAndCreateNothing) {
    const auto& refusal = GetParam();
    // The name goes in as it stands, while the folders are made absolute first. An empty data text
    // stays empty through Locations, which the case without a data folder depends on.
    EXPECT_EQ(Create(refusal.name, refusal.flags, Folder(refusal.dictionary), Locations(refusal.data)), refusal.status);
    // A refusal must leave no trace: the catalogue still has the seeded two, and neither folder
    // that a case could have written to has gained a dictionary file.
    EXPECT_EQ(enginetest::Count(), 2);
    EXPECT_FALSE(HasFile(data_ / "work/dict/FILE.DDF"));
    EXPECT_FALSE(HasFile(data_ / "work/ddf/FILE.DDF"));
}

// The 2313 cases cover both directions: a bound database may not move into a folder in use, and
// none may join a bound one's. They go by the folder and not its spelling, as the path with ".."
// shows. The seeded folders also hold dictionary files, yet the bound cases there expect 2313 and
// not 290, so sharing is judged before existing files. Keep that order when adding cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateRefusals,
    ::testing::Values(
        Refusal{"name_catalogued_in_other_case", "demodata", Flags(false, true), "work/dict", "work/data", 2303},
        Refusal{"name_longer_than_a_slot", "ABCDEFGHIJKLMNOPQRSTU", Flags(false, true), "work/dict", "work/data", 2302},
        Refusal{"empty_name", "", Flags(false, true), "work/dict", "work/data", 2302},
        Refusal{"name_with_control_character", "Bad\tName", Flags(false, true), "work/dict", "work/data", 2302},
        Refusal{"security_policy_2", "Policy", Flags(false, true, 2), "work/dict", "work/data", 2307},
        Refusal{"dictionary_folder_missing", "NoDict", Flags(false, false), "work/missing", "work/data", 2305},
        Refusal{"data_folder_missing", "NoData", Flags(false, true), "work/dict", "work/data;work/missing", 2306},
        Refusal{"no_data_folder", "NoData", Flags(false, true), "work/dict", "", 2306},
        Refusal{"bound_in_an_unbound_databases_folder", "Bound", Flags(true, true), "databases/DEMODATA/dict",
                "work/data", 2313},
        Refusal{"bound_in_the_same_folder_spelled_otherwise", "Bound", Flags(true, true),
                "databases/DEMODATA/../DEMODATA/dict/.", "work/data", 2313},
        Refusal{"unbound_in_a_bound_databases_folder", "Unbound", Flags(false, false), "databases/KESTRINESYSDB/dict",
                "work/data", 2313},
        Refusal{"dictionary_files_exist", "Exists", Flags(false, true), "work/ddf", "work/data", 290},
        Refusal{"bound_where_dictionary_files_exist", "Exists", Flags(true, true), "work/ddf", "work/data", 290}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UtilityCatalogue, CreateFailingAfterItsFilesRemovesThem) {
    // Makes the create fail at the same point where the "crash" value kills it, but here the
    // process lives on and must undo its own work.
    testenv::ScopedEnv hook("KSTR_UPI_TEST_AFTER_FILES", "fail");
    EXPECT_EQ(Create("Failing", Flags(true, true), Folder("work/dict"), Folder("work/data")), 2310);
    EXPECT_EQ(enginetest::Count(), 2);
    EXPECT_TRUE(std::filesystem::is_empty(data_ / "work/dict"));
    // A create keeps a .pending note in the data folder while its files are not yet committed. One
    // left behind would make a later create try to clean up again.
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
        EXPECT_NE(entry.path().extension(), ".pending") << entry.path();
}

// The child is killed at the point where its dictionary files are written and its database
// inserted but not committed: the worst moment for the catalogue and the files to disagree.
TEST_F(UtilityCatalogue, CreateKilledBeforeItsCommitLeavesTheCatalogueWhole) {
    // This first request makes and seeds the catalogue in the parent, so the crash below
    // interrupts nothing but the child's own create.
    ASSERT_EQ(enginetest::Count(), 2);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        setenv("KSTR_UPI_TEST_AFTER_FILES", "crash", 1);
        Create("Crashed", Flags(true, true), Folder("work/dict"), Folder("work/data"));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(HasDictionaryFiles(Folder("work/dict"))) << "the crash came before the files";

    EXPECT_EQ(enginetest::IntegrityCheck(data_ / "catalogue.db"), "ok");
    // The child's insert was never committed, so it does not count and its name is not found,
    // although its files are still on disk.
    EXPECT_EQ(enginetest::Count(), 2);
    EXPECT_EQ(LookUp("Crashed").status, 2301);
    // The next create cleans up after the dead one, so asking again is not told 290.
    EXPECT_EQ(Create("Crashed", Flags(true, true), Folder("work/dict"), Folder("work/data")), 0);
    EXPECT_EQ(enginetest::Count(), 3);
    EXPECT_TRUE(HasDictionaryFiles(Folder("work/dict")));
}

// A create made from another folder, with a relative dictionary folder of the same name as
// another database's, crashes; the recovery that the next create runs, from the first folder,
// takes away the crashed create's files and leaves the other database's alone.
TEST_F(UtilityCatalogue, RecoveryAfterACrashRemovesOnlyTheFilesTheCrashedCreateWrote) {
    const auto a = data_ / "A";
    const auto b = data_ / "B";
    for (const auto& folder : {a / "rel1", b / "rel1"}) std::filesystem::create_directories(folder);
    {
        // VICTIM is made with absolute paths, so its folder is B/rel1 whatever folder is current
        // later.
        ScopedCurrentFolder inB(b);
        ASSERT_EQ(Create("VICTIM", Flags(true, true), (b / "rel1").string(), (b / "rel1").string()), 0);
    }
    {
        ScopedCurrentFolder inA(a);
        // Here "rel1" means A/rel1. The same text read from folder B would name VICTIM's
        // dictionary, and that is the mix-up this test guards against.
        CreateAndCrash([] { Create("CRASHED", Flags(true, true), "rel1", "rel1"); });
    }
    ASSERT_TRUE(HasDictionaryFiles((a / "rel1").string())) << "the crash came before the files";

    // The recovery has to run with B current: if the crashed create had noted just "rel1", it
    // would now resolve to VICTIM's folder and empty it.
    ScopedCurrentFolder inB(b);
    // Its own folder is unrelated and it writes no dictionary files; it is there to set off the
    // recovery.
    EXPECT_EQ(Create("OTHER", Flags(false, false), Folder("work/data"), Folder("work/data")), 0);
    EXPECT_TRUE(HasDictionaryFiles((b / "rel1").string())) << "VICTIM's files were taken";
    EXPECT_TRUE(std::filesystem::is_empty(a / "rel1")) << "the crashed create's files stayed";
    EXPECT_EQ(LookUp("CRASHED").status, 2301);
}

TEST_F(UtilityCatalogue, RelativeLocationsAreStoredAsTheFoldersTheyNamedWhenAsked) {
    const auto a = data_ / "A";
    std::filesystem::create_directories(a / "dict");
    std::filesystem::create_directories(a / "data");
    {
        ScopedCurrentFolder inA(a);
        // Covers three spellings: a bare name, a leading "./" and a trailing slash. They are
        // stored as A/dict, A/data and A/dict, with the dot and the slash gone and the order of
        // the data locations kept.
        ASSERT_EQ(Create("Relative", Flags(false, true), "dict", "./data;dict/"), 0);
    }
    // Looked up after the current folder is back to the old one, so the answer cannot depend on
    // where the question is asked.
    const auto found = LookUp("Relative");
    EXPECT_EQ(found.dictionary, (a / "dict").string());
    EXPECT_EQ(found.dataLocations, (a / "data").string() + ";" + (a / "dict").string());
    EXPECT_TRUE(HasDictionaryFiles((a / "dict").string()));
}

// Between the crash and the recovery someone replaced the crashed create's files with files of
// the same names and contents (as another database's dictionary would be): they are not the
// files the create wrote, so they stay. A note of the older form, naming only a folder, proves
// nothing and takes nothing.
TEST_F(UtilityCatalogue, RecoveryLeavesFilesItCannotProveTheCrashedCreateWrote) {
    const auto dict = data_ / "work/dict";
    CreateAndCrash([&] { Create("Crashed", Flags(true, true), dict.string(), Folder("work/data")); });
    ASSERT_TRUE(HasDictionaryFiles(dict.string()));
    for (const char* file : kDictionaryFiles) {
        const std::string contents = testenv::ReadFile(dict / file);
        // Removing the file first makes WriteFile create a new one; writing over the old file
        // would leave it the very file that the crashed create wrote.
        std::filesystem::remove(dict / file);
        testenv::WriteFile(dict / file, contents);
    }
    const auto ddf = data_ / "work/ddf";
    // The second line of the note is the folder's path in hex, two digits for each byte, so "/"
    // becomes "2f". The characters are taken as unsigned so that bytes above 0x7F still give an
    // index from 0 to 15.
    testenv::WriteFile(data_ / "create-1-0.pending", "4f6c64\n" + [&] {
        std::string hex;
        for (unsigned char c : ddf.string()) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[c >> 4];
            hex += kDigits[c & 0xF];
        }
        return hex;
    }() + "\n");
    // The bait: recovery would delete this file if it took the note's folder as proof enough.
    testenv::WriteFile(ddf / "FILE.DDF", "an older database's dictionary file\n");

    // Sets off the recovery. Both notes must be gone afterwards, including the one that led to no
    // removal, or each later create would meet them again.
    EXPECT_EQ(Create("Next", Flags(false, false), Folder("work/data"), Folder("work/data")), 0);
    EXPECT_TRUE(HasDictionaryFiles(dict.string()));
    EXPECT_TRUE(HasFile(ddf / "FILE.DDF"));
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
        EXPECT_NE(entry.path().extension(), ".pending") << entry.path();
}

}  // namespace

// A catalogue that an earlier version of the library made (its first schema, with an index of
// the dictionary key alone) keeps its databases, and its folders keep their sharing rules
// under the newer index.
TEST_F(UtilityCatalogue, ACatalogueOfTheFirstSchemaKeepsItsDatabasesAndTheirSharingRules) {
    // The canonical path, with symbolic links resolved, serves both as the stored dictionary_key
    // and as the folder passed to the later creates, so the two agree.
    const std::string boundFolder = std::filesystem::weakly_canonical(data_ / "work/dict").string();
    const std::string freeFolder = std::filesystem::weakly_canonical(data_ / "work/ddf").string();
    const std::string data = Folder("work/data");
    const std::string sql =
        "CREATE TABLE named_database (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
        " dictionary TEXT NOT NULL, dictionary_key TEXT NOT NULL, data_locations TEXT NOT NULL,"
        " bound INTEGER NOT NULL, integrity_enforced INTEGER NOT NULL, create_dictionary INTEGER NOT NULL,"
        " security_policy INTEGER NOT NULL, created_at TEXT NOT NULL DEFAULT 'then');"
        "CREATE INDEX named_database_dictionary ON named_database (dictionary_key);"
        "INSERT INTO named_database (name, dictionary, dictionary_key, data_locations, bound, integrity_enforced,"
        " create_dictionary, security_policy) VALUES"
        " ('OldBound', '" + boundFolder + "', '" + boundFolder + "', '" + data + "', 1, 1, 1, 0),"
        " ('OldFree', '" + freeFolder + "', '" + freeFolder + "', '" + data + "', 0, 1, 0, 0);"
        "PRAGMA user_version = 1;";
    {
        // The catalogue is put in place and closed before the first library request, which
        // therefore finds an existing file of user_version 1 and not an empty folder.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data_ / "catalogue.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // The number is the same as for a fresh catalogue, so it proves little alone; the lookup of
    // OldBound shows that these two are the old rows.
    EXPECT_EQ(enginetest::Count(), 2) << "nothing seeded into an existing catalogue";
    EXPECT_EQ(LookUp("OldBound").status, 0);
    EXPECT_EQ(LookUp("OldBound").flags.bound, 1);
    EXPECT_EQ(Create("BesideBound", Flags(false, false), boundFolder, data), 2313);
    // No dictionary files are asked for, so the existing file in work/ddf cannot bring a 290 and
    // the refusal comes from the sharing rule.
    EXPECT_EQ(Create("BoundBesideFree", Flags(true, false), freeFolder, data), 2313);
    EXPECT_EQ(Create("BesideFree", Flags(false, false), freeFolder, data), 0);
    // A bound database made after the old catalogue was taken over must guard its folder just like
    // the old one, as the next refusal checks.
    EXPECT_EQ(Create("InAFreshFolder", Flags(true, true), Folder("work/data2"), data), 0);
    EXPECT_EQ(Create("BesideTheFresh", Flags(false, false), Folder("work/data2"), data), 2313);
    // The two old rows plus BesideFree and InAFreshFolder; the three refused creates added
    // nothing.
    EXPECT_EQ(enginetest::Count(), 4);
    EXPECT_EQ(enginetest::IntegrityCheck(data_ / "catalogue.db"), "ok");
}
