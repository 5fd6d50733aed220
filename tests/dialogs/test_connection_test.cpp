// The connection test, as the DSN Setup dialog's Test button runs it: through unixODBC's Driver
// Manager to the client driver and the stand-in engine, with the scripted front end as the user.
// The Driver Manager is reached through the counting one of these tests, which counts the
// handles it allocates and can refuse an allocation.
#include "library_fixture.h"

#include "client_driver_probe.h"
#include "counting_driver_manager.h"
#include "dialogs/test_connection.h"
#include "odbc_sandbox.h"
#include "probing_user.h"

#include <talwin/scripted_frontend.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using coretest::AttributeRecord;
using dialogtest::RecordBox;
using dialogtest::SummaryBox;
using odbcenv::ClientDriverProbe;
using odbcenv::OdbcSandbox;

const std::string kWithInfo = "Connection completed successful, possibly with a nonfatal error. ";

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::UseLibraryResources();
        setlocale(LC_ALL, "C.UTF-8");
        frontEnd.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        ASSERT_TRUE(CountingDmIsInPlace()) << "the system's Driver Manager answers, not the counting one";
        CountingDmResetNotes();
        handlesBefore_ = CountingDmLiveHandles();  // an earlier test's leak is that test's failure
        ASSERT_EQ(probe.LiveHandles(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(frontEnd.PendingSteps(), 0u);
        EXPECT_EQ(CountingDmLiveHandles(), handlesBefore_) << "a handle of the Driver Manager stays allocated";
        EXPECT_EQ(probe.LiveHandles(), 0) << "a handle of the driver stays allocated";
        const auto& transcript = frontEnd.Transcript();
        const auto lastCursor = std::find_if(transcript.rbegin(), transcript.rend(), [](const auto& entry) {
            return entry.kind == talwin::TranscriptEntry::Kind::Cursor;
        });
        ASSERT_NE(lastCursor, transcript.rend());
        EXPECT_EQ(lastCursor->cursorId, 32512) << "the arrow cursor is back";
    }

    // Runs the test on these slot values, with the user pressing OK on each of `boxes` boxes.
    BOOL Test(const std::string& database, const std::string& translator, int boxes) {
        record.Set(KEY_DBQ, database);
        record.Set(KEY_TRANSLATEDLL, translator);
        for (int i = 0; i < boxes; ++i) frontEnd.AnswerMessageBox(IDOK);
        return TestConnection(frontEnd.ParentWindow());
    }
    // The buffer sizes the test asked of SQLError, one per call.
    static std::vector<int> ErrorBufferSizes() {
        std::vector<int> sizes(64);
        sizes.resize(static_cast<std::size_t>(CountingDmErrorBufferSizes(sizes.data(), 64)));
        return sizes;
    }
    // The owners of the message boxes, in order: the dialog for summaries, none for records.
    std::vector<HWND> Owners() const {
        std::vector<HWND> owners;
        for (const auto& box : frontEnd.MessageBoxes()) owners.push_back(box.owner);
        return owners;
    }

    int handlesBefore_ = 0;
    OdbcSandbox sandbox;
    ClientDriverProbe probe;
    talwin::ScriptedFrontEnd frontEnd;
    AttributeRecord record;
};

TEST_F(ConnectionTest, CataloguedDatabaseConnects) {
    EXPECT_TRUE(Test("DEMODATA", "", 1));
    EXPECT_EQ(frontEnd.TranscriptLines(), (std::vector<std::string>{"cursor wait", SummaryBox("Connection successful!"),
                                                         "cursor arrow"}));
    EXPECT_EQ(Owners(), std::vector<HWND>{frontEnd.ParentWindow()});
    // The driver may ask the user for what the string lacks, but only then.
    EXPECT_EQ(CountingDmLastCompletion(), SQL_DRIVER_COMPLETE);
}

TEST_F(ConnectionTest, WarningShowsTheSummaryThenEachRecord) {
    EXPECT_TRUE(Test("DEMODATA", NOT_A_TRANSLATOR, 2));
    EXPECT_EQ(frontEnd.TranscriptLines(),
              (std::vector<std::string>{"cursor wait", SummaryBox(kWithInfo),
                                        RecordBox("The file \"" NOT_A_TRANSLATOR "\" is no translation library (it "
                                                  "lacks SQLDriverToDataSource or SQLDataSourceToDriver); the "
                                                  "connection has no translation"),
                                        "cursor arrow"}));
    EXPECT_EQ(Owners(), (std::vector<HWND>{frontEnd.ParentWindow(), nullptr}));
}

struct RefusalCase {
    std::string name;
    std::string engine;  // engine.ini
    std::string database;
    std::vector<std::string> records;  // texts after the prefix
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class ConnectionTestRefusal : public ConnectionTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ConnectionTestRefusal, ShowsOnlyTheDriversRecords) {
    const RefusalCase& c = GetParam();
    if (!c.engine.empty()) testenv::WriteFile(sandbox.DataDir() / "engine.ini", c.engine);
    EXPECT_FALSE(Test(c.database, "", static_cast<int>(c.records.size())));
    std::vector<std::string> expected{"cursor wait"};
    for (const auto& text : c.records) expected.push_back(RecordBox(text));
    expected.push_back("cursor arrow");
    EXPECT_EQ(frontEnd.TranscriptLines(), expected);
    EXPECT_EQ(Owners(), std::vector<HWND>(c.records.size(), nullptr));
    // Each record is asked for with room for 511 bytes: the records shown, and the one that ends
    // the report (no record, or one that does not fit).
    EXPECT_THAT(ErrorBufferSizes(), ::testing::AllOf(::testing::SizeIs(c.records.size() + 1), ::testing::Each(511)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTestRefusal,
    ::testing::Values(
        RefusalCase{"UnknownDatabase", "", "NOSUCH",
                    {"[Engine]The database \"NOSUCH\" is not in the engine's catalogue"}},
        RefusalCase{"EngineNotRunning", "server=no\nworkstation=installed\n", "DEMODATA",
                    {"[Engine]Neither the Kestrine.SQL Server nor the Kestrine Workstation Engine is running; "
                     "kestrine-dsn engine start starts the server"}},
        // The name reaches the driver as one value: neither the Driver Manager nor the driver
        // reads a second DRIVER keyword out of it.
        RefusalCase{"DatabaseNameCannotRedirect", "", "DEMODATA;DRIVER={other}",
                    {"[Engine]The database \"DEMODATA;DRIVER={other}\" is not in the engine's catalogue"}},
        // A record longer than 511 bytes ends the report without being shown.
        RefusalCase{"LongRecordEndsTheReport", "", std::string(500, 'X'), {}}),
    [](const auto& info) { return info.param.name; });

// The Driver Manager cannot give an environment or a connection. What it did give is freed.
struct AllocationCase {
    std::string name;
    int failing;  // SQL_HANDLE_ENV or SQL_HANDLE_DBC
    std::vector<std::string> lines;
};

void PrintTo(const AllocationCase& c, std::ostream* out) { *out << c.name; }

class ConnectionTestAllocation : public ConnectionTest, public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(ConnectionTestAllocation, FailsAndFreesWhatWasGiven) {
    const AllocationCase& c = GetParam();
    CountingDmFailNextAllocation(c.failing);
    const int boxes = c.failing == SQL_HANDLE_ENV ? 1 : 0;
    EXPECT_FALSE(Test("DEMODATA", "", boxes));
    EXPECT_EQ(frontEnd.TranscriptLines(), c.lines);
    EXPECT_EQ(Owners(), std::vector<HWND>(static_cast<std::size_t>(boxes), frontEnd.ParentWindow()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTestAllocation,
    ::testing::Values(
        AllocationCase{"Environment", SQL_HANDLE_ENV,
                       {"cursor wait", "cursor arrow",
                        dialogtest::Box("Failed to allocate memory for the environment handle.", MB_ICONERROR, IDOK,
                                        "Errors during connection")}},
        // The environment holds no record of the refusal: nothing is shown but the cursor.
        AllocationCase{"Connection", SQL_HANDLE_DBC, {"cursor wait", "cursor arrow"}}),
    [](const auto& info) { return info.param.name; });

// A translator path that makes the connection string longer than 512 characters reaches the
// driver whole: the translator loads. The completed string does not fit the 300 bytes the
// test offers for it, which the driver reports as information.
TEST_F(ConnectionTest, LongTranslatorPathReachesTheDriverWhole) {
    std::filesystem::path folder = sandbox.Root();
    while (folder.string().size() < 400) folder /= std::string(60, 'd');
    std::filesystem::create_directories(folder);
    const std::filesystem::path translator = folder / "libtranslator.so";
    std::filesystem::copy_file(TRANSLATOR_DOUBLE, translator);
    ASSERT_LE(translator.string().size(), 512u);
    char composed[CONNECT_STRING_SIZE];
    ComposeTestConnectString(composed, "DEMODATA", translator.c_str());
    ASSERT_GT(std::string(composed).size(), 512u);

    EXPECT_TRUE(Test("DEMODATA", translator.string(), 2));
    EXPECT_EQ(frontEnd.TranscriptLines(), (std::vector<std::string>{"cursor wait", SummaryBox(kWithInfo),
                                                         RecordBox("String data, right truncated"), "cursor arrow"}));
}

// The Test button passes the database box's text, whatever odbc.ini holds for the DSN: the
// connection string has no DSN keyword.
TEST_F(ConnectionTest, UsesTheSlotNotTheStoredDataSource) {
    testenv::WriteFile(sandbox.UserIni(), "[Sales]\nDriver=" + ClientDriverProbe::Path() + "\nDBQ=NOSUCH\n");
    sandbox.ForgetWhatTheInstallerRead();
    record.Set(KEY_DSN, "Sales");
    EXPECT_TRUE(Test("DEMODATA", "", 1));
    EXPECT_EQ(frontEnd.TranscriptLines(), (std::vector<std::string>{"cursor wait", SummaryBox("Connection successful!"),
                                                         "cursor arrow"}));
}

struct ComposeCase {
    std::string name;
    std::string database;
    std::string translator;
    std::string expected;
};

void PrintTo(const ComposeCase& c, std::ostream* out) { *out << c.name; }

class ComposeTestString : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTestString, BracesOnlyValuesThatCouldSpill) {
    const ComposeCase& c = GetParam();
    char composed[CONNECT_STRING_SIZE];
    ComposeTestConnectString(composed, c.database.c_str(), c.translator.c_str());
    EXPECT_EQ(std::string(composed), "DRIVER={Kestrine ODBC Client Interface};" + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeTestString,
    ::testing::Values(
        ComposeCase{"Plain", "SALES", "", "DBQ=SALES;TranslationDLL=;"},
        ComposeCase{"PlainPath", "SALES", "/usr/lib/libtr.so", "DBQ=SALES;TranslationDLL=/usr/lib/libtr.so;"},
        ComposeCase{"EqualsStaysPlain", "A=B", "", "DBQ=A=B;TranslationDLL=;"},
        ComposeCase{"Semicolon", "SALES;DRIVER={x}", "", "DBQ={SALES;DRIVER={x}}};TranslationDLL=;"},
        ComposeCase{"ClosingBracesDoubled", "a}}b", "", "DBQ={a}}}}b};TranslationDLL=;"},
        ComposeCase{"OpeningBrace", "{x", "", "DBQ={{x};TranslationDLL=;"},
        ComposeCase{"LeadingBlank", " SALES", "", "DBQ={ SALES};TranslationDLL=;"},
        ComposeCase{"TrailingBlankInPath", "SALES", "/tmp/a ", "DBQ=SALES;TranslationDLL={/tmp/a };"},
        ComposeCase{"LongestValuesAllBraces", std::string(512, '}'), std::string(512, '}'),
                    "DBQ={" + std::string(1024, '}') + "};TranslationDLL={" + std::string(1024, '}') + "};"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
