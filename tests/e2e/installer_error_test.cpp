// A request that fails says why: every FALSE of ConfigDSN leaves the installer error that ODBC
// defines for the case, with the text a user would have read (and the engine's status text),
// for SQLInstallerError and for the tools that print it.
#include "odbc_sandbox.h"
#include "system_texts.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <ostream>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

using testenv::kNoEngine;
// The trailing space matters: the engine's status text is appended straight after it, as in
// "...remote database. No named database of that name is catalogued."
constexpr const char* kLookupFailed = "Failed to gather information on the remote database. ";
constexpr const char* kReplicationWarning =
    "This data source is used by the Kestrine replication process. If you remove it, the "
    "replication process will not function properly. Do you want to continue?";
// Compared byte for byte with the file after the refused removal, so both rows that store it also
// prove that the section outlived the request.
constexpr const char* kReplicated =
    "[Replicated]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\nReplicationSystem=Yes\n\n";

// A parent window of a program of its own: a handle this process's windows never had.
HWND ForeignWindow() { return reinterpret_cast<HWND>(1); }

// One row of the table: the state before the request, the request itself, and the error expected
// from it. The same row drives every check in TellsWhy, so a new case needs only a new entry in
// kFailures.
struct Failure {
    const char* name;
    const char* engine;       // engine.ini
    const char* stored;       // odbc.ini before
    // Null asks for no window at all; ForeignWindow() makes the request one that has to show
    // something and cannot, which the rows expect as ODBC_ERROR_INVALID_HWND.
    HWND window;
    WORD request;
    std::vector<std::string> pairs;
    DWORD code;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Failure; without it a failing row is printed as raw bytes.
void PrintTo(const Failure& value, std::ostream* out) { *out << value.name; }

class InstallerError : public ::testing::TestWithParam<Failure> {};

TEST_P(InstallerError, TellsWhy) {
    const Failure& failure = GetParam();
    OdbcSandbox sandbox(failure.engine);
    testenv::WriteFile(sandbox.UserIni(), failure.stored);
    const std::string attributes = Attributes(failure.pairs);

    // The capture must be ended by GetCapturedStderr before another can begin. That is why the
    // call in between is checked with EXPECT_FALSE: an ASSERT would return on failure and leave
    // the capture open for the next row.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SQLConfigDataSource(failure.window, failure.request, odbcenv::kDriver, attributes.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a box nobody sees is told through the error alone";

    const auto errors = odbcenv::InstallerErrors();
    // Stops here when no error was left, since back() on an empty vector is undefined. Only the
    // last error is compared; earlier ones do not fail the row.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, failure.code);
    EXPECT_EQ(errors.back().text, failure.text);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), failure.stored) << "nothing written";
}

// The first field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
const Failure kFailures[] = {
    {"UnknownDatabase", "server=yes\n", "", nullptr, ODBC_ADD_DSN, {"DSN=Demo", "DBQ=NOSUCHDATABASE"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, std::string(kLookupFailed) + "No named database of that name is catalogued."},
    {"RefusedName", "server=yes\n", "", nullptr, ODBC_ADD_DSN, {"DSN=9Lives", "DBQ=DEMODATA"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE,
     "'9Lives' cannot be used as a data source name. Make sure that\nthe first character is a letter, that it "
     "contains at least\none non-blank character, and that it doesn't contain any of\nthe following characters: "
     "[ ] { } ( ) ? * = ! @ , ;"},
    {"NoName", "server=yes\n", "", nullptr, ODBC_ADD_DSN, {"DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     "No data source name (DSN) was given."},
    {"NoDatabase", "server=yes\n", "", nullptr, ODBC_ADD_DSN, {"DSN=NameOnly"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     "No named database (DBQ) was given for the new data source."},
    {"NoEngine", "server=no\nworkstation=absent\n", "", nullptr, ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA"},
     ODBC_ERROR_REQUEST_FAILED, std::string(kNoEngine) + " The engine's record manager is not active."},
    {"DialogCannotBeShown", "server=yes\n", "", ForeignWindow(), ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA"},
     ODBC_ERROR_INVALID_HWND, "The DSN Setup dialog cannot be shown: there is no one to ask through this window."},
    {"ReplicationQuestionNobodySees", "server=yes\n", kReplicated, ForeignWindow(), ODBC_REMOVE_DSN,
     {"DSN=Replicated"}, ODBC_ERROR_INVALID_HWND, kReplicationWarning},
    {"RemovalWithoutAName", "server=yes\n", kReplicated, nullptr, ODBC_REMOVE_DSN, {"DSN="},
     ODBC_ERROR_REQUEST_FAILED, "The data source '' could not be removed."},
};

// Names each test after its row instead of its index, for example
// Failures/InstallerError.TellsWhy/NoName.
INSTANTIATE_TEST_SUITE_P(Failures, InstallerError, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallerErrorCatalogue, BrokenCatalogueSaysSo) {
    OdbcSandbox sandbox;
    // Plain text where a database is expected makes the lookup itself fail, so DEMODATA is never
    // found to be there or missing.
    testenv::WriteFile(sandbox.DataDir() / "catalogue.db", "This is not a database, and never was one.\n");
    const std::string attributes = Attributes({"DSN=Demo", "DBQ=DEMODATA"});
    EXPECT_FALSE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));
    const auto errors = odbcenv::InstallerErrors();
    ASSERT_FALSE(errors.empty());
    // The code is the same as for an unknown database; only the text after the shared prefix tells
    // the two apart.
    EXPECT_EQ(errors.back().code, DWORD{ODBC_ERROR_INVALID_KEYWORD_VALUE});
    EXPECT_EQ(errors.back().text,
              std::string(kLookupFailed) + "The catalogue of named databases could not be opened, read or written.");
}

TEST(InstallerErrorTool, KestrineDsnPrintsTheReasonAndFails) {
    OdbcSandbox sandbox;
    auto run = sandbox.RunProgram(std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn add Nowhere DBQ=NOSUCHDATABASE");
    EXPECT_EQ(run.status, 1);
    // Searches for the message instead of comparing the whole output, so the tool may print other
    // text around it.
    EXPECT_NE(run.output.find(std::string(kLookupFailed) + "No named database of that name is catalogued."),
              std::string::npos)
        << run.output;
}

}  // namespace
