// The client driver as an application meets it: through unixODBC's Driver Manager, which
// loads it from a private odbcinst.ini. The engine behind it is the stand-in engine of a
// private data folder, reached through the engine's own components.
#include "client_driver_probe.h"
#include "odbc_sandbox.h"

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using odbcenv::ClientDriverProbe;
using odbcenv::OdbcSandbox;

// It opens the strings built on it and is 40 characters long. The MalformedString case counts on
// that length, because its message gives a position in the whole string, so a new driver name
// moves that number too.
constexpr const char* kDriverPart = "DRIVER={Kestrine ODBC Client Interface};";

struct Record {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};

// The result starts as SQL_ERROR, so an outcome that was never filled in cannot pass for a
// connection.
struct Outcome {
    SQLRETURN result = SQL_ERROR;
    std::vector<Record> records;
    std::string completed;
};

// Reads records from number 1 upwards until the Driver Manager has no more to give. Reading does
// not use the records up, so a test may call this twice in a row. Another ODBC call on the same
// handle replaces them, so collect them before making one.
std::vector<Record> Records(SQLSMALLINT type, SQLHANDLE handle) {
    std::vector<Record> records;
    for (SQLSMALLINT number = 1;; ++number) {
        SQLCHAR state[6] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, so a message too long for the buffer
        // is kept in cut form and does not end the list early.
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, number, state, &native, message, sizeof message, &length)))
            break;
        records.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
    return records;
}

// An ODBC 3 application with one environment and one connection handle.
class ClientDriver : public ::testing::Test {
protected:
    // The count of zero is the baseline that lets a test read a later 2 as its own two handles.
    // The ODBC version has to be set before the connection handle is allocated, since the Driver
    // Manager refuses the allocation otherwise.
    void SetUp() override {
        ASSERT_EQ(probe.LiveHandles(), 0);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        ASSERT_EQ(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    }
    // The order is fixed by ODBC: a connected handle cannot be freed, and an environment cannot be
    // freed while it has connections. This runs after a failed ASSERT as well, so every test of
    // the fixture ends with the check that no driver handle is left.
    void TearDown() override {
        if (connected) SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        EXPECT_EQ(probe.LiveHandles(), 0) << "a driver handle stays allocated";
    }

    // `givenLength`: the string's length is passed, not SQL_NTS.
    Outcome DriverConnect(const std::string& text, SQLSMALLINT outSize = 1024, bool givenLength = false) {
        Outcome outcome;
        // One zeroed byte more than the driver is told about keeps the text terminated even if all
        // of outSize is filled.
        std::vector<SQLCHAR> out(static_cast<std::size_t>(outSize) + 1, 0);
        SQLSMALLINT outLength = 0;
        // With givenLength the size counts any NUL inside the text, whereas SQL_NTS would end it
        // at the first one.
        outcome.result = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)text.c_str(),
                                          givenLength ? static_cast<SQLSMALLINT>(text.size()) : SQL_NTS, out.data(),
                                          outSize, &outLength, SQL_DRIVER_NOPROMPT);
        // The records are taken before any other call on dbc can replace them.
        outcome.records = Records(SQL_HANDLE_DBC, dbc);
        outcome.completed = reinterpret_cast<char*>(out.data());
        // A connection made with warnings counts as connected and needs a disconnect. A refused
        // one clears the flag.
        connected = SQL_SUCCEEDED(outcome.result);
        return outcome;
    }
    // Only plain SQL_SUCCESS passes, so a value cut to fit the 256 bytes fails the test.
    std::string InfoText(SQLUSMALLINT type) {
        SQLCHAR text[256] = {};
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQLGetInfo(dbc, type, text, sizeof text, &length), SQL_SUCCESS) << type;
        return reinterpret_cast<char*>(text);
    }

    // Members are built in this order and destroyed in reverse, so the sandbox is there before the
    // probe and outlasts it.
    OdbcSandbox sandbox;
    ClientDriverProbe probe;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // Tells TearDown whether to disconnect. DriverConnect sets it, but a test that calls
    // SQLConnect or SQLDisconnect itself must keep it up to date.
    bool connected = false;
};

TEST_F(ClientDriver, ConnectsToACataloguedDatabaseAndReportsOnIt) {
    Outcome outcome = DriverConnect(std::string(kDriverPart) + "DBQ=DEMODATA;TranslationDLL=;");
    ASSERT_EQ(outcome.result, SQL_SUCCESS);
    EXPECT_TRUE(outcome.records.empty());
    EXPECT_EQ(outcome.completed, std::string(kDriverPart) + "DBQ=DEMODATA;TranslationDLL=;");
    EXPECT_EQ(probe.LiveHandles(), 2) << "one environment and one connection";

    EXPECT_EQ(InfoText(SQL_DRIVER_NAME), "libtalclidr.so");
    EXPECT_EQ(InfoText(SQL_DRIVER_ODBC_VER), "03.51");
    EXPECT_EQ(InfoText(SQL_DBMS_NAME), "Kestrine");
    EXPECT_EQ(InfoText(SQL_DBMS_VER), "03.20.0000") << "the utility library's version record";
    EXPECT_EQ(InfoText(SQL_SERVER_NAME), "Kestrine.SQL Server") << "the sandbox runs a server engine";
    EXPECT_EQ(InfoText(SQL_DATABASE_NAME), "DEMODATA");
    EXPECT_EQ(InfoText(SQL_DATA_SOURCE_READ_ONLY), "N");

    // Zero is SQL_CB_DELETE, a valid but different answer, so a call that writes nothing fails the
    // comparison with SQL_CB_CLOSE.
    SQLUSMALLINT commit = 0;
    EXPECT_EQ(SQLGetInfo(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &commit, sizeof commit, nullptr), SQL_SUCCESS);
    EXPECT_EQ(commit, SQL_CB_CLOSE);
    // SQL_CD_FALSE is 0, so the variable starts at another value to show that the driver wrote it.
    SQLUINTEGER dead = 99;
    EXPECT_EQ(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(dead, static_cast<SQLUINTEGER>(SQL_CD_FALSE));
    EXPECT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);

    // A driver-specific info type, of which this driver has none, is refused as such, not with
    // a made-up value.
    SQLUINTEGER unanswered = 0;
    EXPECT_EQ(SQLGetInfo(dbc, 1001, &unanswered, sizeof unanswered, nullptr), SQL_ERROR);
    // An ASSERT, because the next line indexes the first record and must not run on an empty list.
    ASSERT_FALSE(Records(SQL_HANDLE_DBC, dbc).empty());
    EXPECT_EQ(Records(SQL_HANDLE_DBC, dbc)[0].state, "HYC00");

    // The driver runs no statements, and says so.
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // No statement handle comes into being, so the reason is read from the connection handle, the
    // parent of the failed allocation.
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_ERROR);
    ASSERT_FALSE(Records(SQL_HANDLE_DBC, dbc).empty());
    EXPECT_EQ(Records(SQL_HANDLE_DBC, dbc)[0].state, "HYC00");

    EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    // Without this TearDown would disconnect a second time.
    connected = false;
}

// An empty engine text keeps the sandbox's own engine.ini. The message leaves out the prefix
// common to all cases but includes "[Engine]", which marks the refusals that carry an engine
// status in native; the driver's own have 0 there.
struct RefusalCase {
    std::string name;
    std::string engine;  // engine.ini
    std::string text;    // after the DRIVER= part
    std::string state;
    SQLINTEGER native;
    std::string message;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type.
// Without it a failing case is shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface only adds the parameter. TestWithParam would bring in a second
// ::testing::Test next to the fixture's own.
class ClientDriverRefusal : public ClientDriver, public ::testing::WithParamInterface<RefusalCase> {};

// The body checks the state and message; that no handle is kept is checked by TearDown.
TEST_P(ClientDriverRefusal, GivesTheStateAndMessageAndKeepsNoHandle) {
    const RefusalCase& c = GetParam();
    // Written before connecting, so that the attempt meets this engine state.
    if (!c.engine.empty()) testenv::WriteFile(sandbox.DataDir() / "engine.ini", c.engine);
    Outcome outcome = DriverConnect(kDriverPart + c.text);
    EXPECT_EQ(outcome.result, SQL_ERROR);
    ASSERT_EQ(outcome.records.size(), 1u);
    EXPECT_EQ(outcome.records[0].state, c.state);
    EXPECT_EQ(outcome.records[0].native, c.native);
    EXPECT_EQ(outcome.records[0].message, "[Kestrine][ODBC Client Interface]" + c.message);
}

// In MalformedString the 40 characters of the driver part and 30 of the case make 70, so 71 is the
// place just past the end, where the closing brace was still awaited. In BracedValueIsOneValue the
// first two of the three braces stand for one literal "}" and the third closes the value, so the
// inner DRIVER= stays part of the database name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientDriverRefusal,
    ::testing::Values(
        RefusalCase{"UnknownDatabase", "", "DBQ=NOSUCH;TranslationDLL=;", "08004", 2301,
                    "[Engine]The database \"NOSUCH\" is not in the engine's catalogue"},
        RefusalCase{"EngineNotRunning", "server=no\nworkstation=installed\n", "DBQ=DEMODATA;", "08001", 2304,
                    "[Engine]Neither the Kestrine.SQL Server nor the Kestrine Workstation Engine is running; "
                    "kestrine-dsn engine start starts the server"},
        RefusalCase{"NoDatabase", "", "DBQ=;TranslationDLL=;", "08001", 0,
                    "No database is named: the connection string and the data source give no DBQ"},
        RefusalCase{"MalformedString", "", "DBQ={DEMODATA;TranslationDLL=;", "08001", 0,
                    "The connection string cannot be read: a braced value has no closing \"}\" (at character 71)"},
        RefusalCase{"BracedValueIsOneValue", "", "DBQ={DEMODATA;DRIVER={other}}};", "08004", 2301,
                    "[Engine]The database \"DEMODATA;DRIVER={other}\" is not in the engine's catalogue"}),
    [](const auto& info) { return info.param.name; });

// A data folder that the engine may not use (here a link in its place, as another user could
// plant one) is the reason the driver gives, not a stopped engine.
TEST_F(ClientDriver, NamesTheDataFolderItMayNotUse) {
    // The link points at the sandbox's working data folder, so being a link is the only thing
    // wrong with it.
    const std::filesystem::path link = sandbox.Root() / "linked-data";
    std::filesystem::create_directory_symlink(sandbox.DataDir(), link);
    testenv::ScopedEnv data("KSTR_DATA_DIR", link.string());
    Outcome outcome = DriverConnect(std::string(kDriverPart) + "DBQ=DEMODATA;");
    EXPECT_EQ(outcome.result, SQL_ERROR);
    ASSERT_EQ(outcome.records.size(), 1u);
    EXPECT_EQ(outcome.records[0].state, "08001");
    // The state 08001 is shared with the stopped engine, whose native code is 2304; the code and
    // the message tell the two apart.
    EXPECT_EQ(outcome.records[0].native, 2315);
    EXPECT_EQ(outcome.records[0].message,
              "[Kestrine][ODBC Client Interface][Engine]The engine's data folder " + link.string() +
                  " cannot be used: it is a link, a folder of another user's or one that others may write into, "
                  "or it cannot be made or written");
}

// The states must be listed in sorted order, since the test sorts what it finds. An empty
// firstMessage skips the text check, which suits cases with several records, whose order is not
// the driver's to choose.
struct WarningCase {
    std::string name;
    std::string text;  // after the DRIVER= part
    std::vector<std::string> states;
    std::string firstMessage;  // the first record's text after the prefix, when checked
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }

class ClientDriverWarning : public ClientDriver, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(ClientDriverWarning, ConnectsWithInformation) {
    const WarningCase& c = GetParam();
    // Room for 200 bytes holds the short strings but not those with a 300-character UID.
    // CompletedStringCut is 40 + 13 + 16 + 305 = 374 characters long, hence its 01004.
    Outcome outcome = DriverConnect(kDriverPart + c.text, 200);
    EXPECT_EQ(outcome.result, SQL_SUCCESS_WITH_INFO);
    // The Driver Manager ranks the records itself: their order is its own.
    std::vector<std::string> states;
    for (const auto& record : outcome.records) states.push_back(record.state);
    // Digits sort before letters, so the full set reads 01000, 01004, 01S00.
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, c.states);
    // The EXPECT above does not stop the test, so an empty list has to be ruled out before
    // indexing.
    if (!c.firstMessage.empty() && !outcome.records.empty()) {
        EXPECT_EQ(outcome.records[0].message, "[Kestrine][ODBC Client Interface]" + c.firstMessage);
    }
    EXPECT_EQ(probe.LiveHandles(), 2);
}

// The first case quotes the system loader's own wording inside the driver's message, so it depends
// on the C library's text for a missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientDriverWarning,
    ::testing::Values(
        WarningCase{"TranslatorThatIsNoFile", "DBQ=DEMODATA;TranslationDLL=/nonexistent/libnothing.so;", {"01000"},
                    "The translation library \"/nonexistent/libnothing.so\" cannot be loaded (/nonexistent/"
                    "libnothing.so: cannot open shared object file: No such file or directory); the connection "
                    "has no translation"},
        WarningCase{"LibraryThatIsNoTranslator", "DBQ=DEMODATA;TranslationDLL=" NOT_A_TRANSLATOR ";", {"01000"},
                    "The file \"" NOT_A_TRANSLATOR "\" is no translation library (it lacks "
                    "SQLDriverToDataSource or SQLDataSourceToDriver); the connection has no translation"},
        WarningCase{"UnknownKeyword", "DBQ=DEMODATA;Colour=blue;", {"01S00"},
                    "The connection string keyword \"Colour\" is not known and was ignored"},
        WarningCase{"UnknownOpenMode", "DBQ=DEMODATA;OpenMode=7;", {"01S00"}, ""},
        WarningCase{"CompletedStringCut", "DBQ=DEMODATA;TranslationDLL=;UID=" + std::string(300, 'u') + ";",
                    {"01004"}, "String data, right truncated"},
        WarningCase{"EveryWarningIsReported", "Colour=blue;DBQ=DEMODATA;TranslationDLL=/nonexistent/x.so;UID=" +
                                               std::string(300, 'u') + ";",
                    {"01000", "01004", "01S00"}, ""}),
    [](const auto& info) { return info.param.name; });

// The counterpart of LibraryThatIsNoTranslator: a library that has both conversion functions adds
// no record, and the result is plain SQL_SUCCESS.
TEST_F(ClientDriver, LoadsARealTranslatorWithoutWarning) {
    Outcome outcome = DriverConnect(std::string(kDriverPart) + "DBQ=DEMODATA;TranslationDLL=" TRANSLATOR_DOUBLE ";");
    EXPECT_EQ(outcome.result, SQL_SUCCESS);
    EXPECT_TRUE(outcome.records.empty());
}

// A data source's keys fill in what the connection string leaves out, and the string's own
// values win over them.
TEST_F(ClientDriver, ReadsTheDataSourceKeysForWhatTheStringLeavesOut) {
    // The Driver key holds the library's path, so this source does not go through the driver name
    // that kDriverPart uses.
    testenv::WriteFile(sandbox.UserIni(), "[Sales]\nDriver=" + ClientDriverProbe::Path() +
                                              "\nDBQ=DEMODATA\nOpenMode=1\nTranslationDLL=" TRANSLATOR_DOUBLE "\n");
    ASSERT_EQ(SQLConnect(dbc, (SQLCHAR*)"Sales", SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS)
        << (Records(SQL_HANDLE_DBC, dbc).empty() ? "" : Records(SQL_HANDLE_DBC, dbc)[0].message);
    // SQLConnect was called directly, so the flag is set by hand for TearDown.
    connected = true;
    EXPECT_EQ(InfoText(SQL_DATA_SOURCE_NAME), "Sales");
    EXPECT_EQ(InfoText(SQL_DATABASE_NAME), "DEMODATA");
    EXPECT_EQ(InfoText(SQL_DATA_SOURCE_READ_ONLY), "Y") << "OpenMode 1 is read only";
    ASSERT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    connected = false;

    // The source alone would connect to DEMODATA, so the 08004 for an unknown database shows that
    // the string's DBQ was used.
    Outcome overridden = DriverConnect("DSN=Sales;DBQ=NOSUCH;");
    EXPECT_EQ(overridden.result, SQL_ERROR);
    ASSERT_EQ(overridden.records.size(), 1u);
    EXPECT_EQ(overridden.records[0].state, "08004");
}

// A NUL inside the length given ends the text, for the driver as for the Driver Manager that
// read it up to there: Wine 10's odbc32 passes a rewritten, shorter string (braces and the last
// ';' gone) with the application's length. The driver connects on the text before the NUL and
// the completed string is that of the text alone.
TEST_F(ClientDriver, ATextEndsAtANulInsideItsLength) {
    // The baseline for the loop: 53 characters, passed with their exact length.
    Outcome plain = DriverConnect(std::string(kDriverPart) + "DBQ=DEMODATA;", 1024, true);
    ASSERT_EQ(plain.result, SQL_SUCCESS) << "a given length without a NUL connects";
    ASSERT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    // Built by count, because a "\0" literal would turn into an empty std::string.
    const std::string nul(1, '\0');
    // The sizes are 54, 65 and 55, so the number printed on failure tells which text it was. The
    // last one has no closing ";" and must still complete to the same string as the baseline.
    for (const std::string& text : {std::string(kDriverPart) + "DBQ=DEMODATA;" + nul,
                                    std::string(kDriverPart) + "DBQ=DEMODATA;" + nul + "DBQ=NOSUCH;",
                                    std::string(kDriverPart) + "DBQ=DEMODATA" + nul + nul + nul}) {
        Outcome outcome = DriverConnect(text, 1024, true);
        EXPECT_EQ(outcome.result, SQL_SUCCESS) << text.size();
        EXPECT_EQ(outcome.completed, plain.completed) << text.size();
        if (connected) {
            ASSERT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
            connected = false;
        }
    }
    // The loop's second text the other way round: the good database stands after the NUL and must
    // not rescue the connection.
    Outcome cut = DriverConnect(std::string(kDriverPart) + "DBQ=NOSUCH" + nul + "DBQ=DEMODATA;", 1024, true);
    EXPECT_EQ(cut.result, SQL_ERROR) << "what follows the NUL is never read";
}

// The Driver Manager takes a driver's word on which functions it has: the driver names
// exactly those it exports.
TEST_F(ClientDriver, NamesTheFunctionsItHas) {
    // SQLGetFunctions needs an open connection, so this has to succeed first.
    ASSERT_EQ(DriverConnect(std::string(kDriverPart) + "DBQ=DEMODATA;").result, SQL_SUCCESS);
    for (SQLUSMALLINT id : {SQL_API_SQLCONNECT, SQL_API_SQLDRIVERCONNECT, SQL_API_SQLGETINFO, SQL_API_SQLGETDIAGREC}) {
        // Starts as the opposite of the expected answer, here and in the loop below, so an output
        // left unwritten fails.
        SQLUSMALLINT supported = SQL_FALSE;
        EXPECT_EQ(SQLGetFunctions(dbc, id, &supported), SQL_SUCCESS);
        EXPECT_EQ(supported, SQL_TRUE) << id;
    }
    for (SQLUSMALLINT id : {SQL_API_SQLEXECDIRECT, SQL_API_SQLPREPARE, SQL_API_SQLFETCH}) {
        SQLUSMALLINT supported = SQL_TRUE;
        EXPECT_EQ(SQLGetFunctions(dbc, id, &supported), SQL_SUCCESS);
        EXPECT_EQ(supported, SQL_FALSE) << id;
    }
}

}  // namespace
