// SQLGetInfo through unixODBC's Driver Manager, as clients nobody here wrote ask it: a C
// application in ODBC 2 and in ODBC 3 mode, and Python's pyodbc. One table holds every
// information type ODBC 3.8 defines (the Driver Manager answers SQL_DRIVER_HSTMT and
// SQL_DRIVER_HDESC only for handles of statements, which this driver never has), the width of
// its answer and the answer that is true for a driver that opens connections and runs no
// statements.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using odbcenv::OdbcSandbox;

// One row of what the driver is expected to answer. The same row serves both tests: the C client
// is asked by number and its answer checked for value and length, and pyodbc is asked by name and
// the repr of its answer compared. A change to a row therefore changes what both clients are held
// to.
struct InfoRow {
    // Sent to the C client as a decimal number and used again as the key under which its answer is
    // found, so two rows with one number would share a single answer.
    SQLUSMALLINT type;
    // The macro's spelling as text. The Python script looks it up as an attribute of pyodbc, so it
    // must match the macro exactly: a misspelt name would come back as "unknown" and its row would
    // be skipped there.
    const char* name;
    // Besides the width, the letter settles how the client fills its room before the call, how it
    // prints the value, and which comparison each test makes. The wrong letter shows up in the
    // length check: a 32-bit answer in an 'h' row reports 4 where 2 is expected.
    char kind;             // s text, h SQLUSMALLINT, i SQLUINTEGER, l SQLULEN
    // Compared as text with what the client printed, so a number is written in plain decimal. The
    // quotation marks of a text are part of the string, which is why the rows use raw literals:
    // R"("N")" is three characters, and R"("")" is an empty text, not an empty expectation.
    const char* expected;  // a quoted text, a number, "nonzero", or "*" for the Driver Manager's own
};

// Both tests loop over this table, so a new row is asked and checked in ODBC 2 mode, in ODBC 3
// mode and through pyodbc with no other edit. An 'l' row is the exception, which the pyodbc test
// leaves out.
constexpr InfoRow kInfoTable[] = {
    {SQL_DRIVER_NAME, "SQL_DRIVER_NAME", 's', R"("libtalclidr.so")"},
    {SQL_DRIVER_VER, "SQL_DRIVER_VER", 's', R"("01.00.0000")"},
    {SQL_DRIVER_ODBC_VER, "SQL_DRIVER_ODBC_VER", 's', R"("03.51")"},
    {SQL_ODBC_VER, "SQL_ODBC_VER", 's', R"(*)"},
    {SQL_DM_VER, "SQL_DM_VER", 's', R"(*)"},
    // unixODBC answers these three from the handles it holds; the client's room starts at zero, so
    // "nonzero" is an answer written, not what the room held.
    {SQL_DRIVER_HENV, "SQL_DRIVER_HENV", 'l', R"(nonzero)"},
    {SQL_DRIVER_HDBC, "SQL_DRIVER_HDBC", 'l', R"(nonzero)"},
    {SQL_DRIVER_HLIB, "SQL_DRIVER_HLIB", 'l', R"(nonzero)"},
    {SQL_DATA_SOURCE_NAME, "SQL_DATA_SOURCE_NAME", 's', R"("Demo")"},
    {SQL_DATABASE_NAME, "SQL_DATABASE_NAME", 's', R"("DEMODATA")"},
    {SQL_SERVER_NAME, "SQL_SERVER_NAME", 's', R"("Kestrine.SQL Server")"},
    {SQL_USER_NAME, "SQL_USER_NAME", 's', R"("")"},
    {SQL_DATA_SOURCE_READ_ONLY, "SQL_DATA_SOURCE_READ_ONLY", 's', R"("N")"},
    {SQL_DBMS_NAME, "SQL_DBMS_NAME", 's', R"("Kestrine")"},
    {SQL_DBMS_VER, "SQL_DBMS_VER", 's', R"("03.20.0000")"},
    {SQL_XOPEN_CLI_YEAR, "SQL_XOPEN_CLI_YEAR", 's', R"("1995")"},
    {SQL_ODBC_INTERFACE_CONFORMANCE, "SQL_ODBC_INTERFACE_CONFORMANCE", 'i', R"(1)"},
    {SQL_ODBC_API_CONFORMANCE, "SQL_ODBC_API_CONFORMANCE", 'h', R"(0)"},
    {SQL_ODBC_SAG_CLI_CONFORMANCE, "SQL_ODBC_SAG_CLI_CONFORMANCE", 'h', R"(0)"},
    {SQL_ODBC_SQL_CONFORMANCE, "SQL_ODBC_SQL_CONFORMANCE", 'h', R"(0)"},
    {SQL_STANDARD_CLI_CONFORMANCE, "SQL_STANDARD_CLI_CONFORMANCE", 'i', R"(0)"},
    {SQL_SQL_CONFORMANCE, "SQL_SQL_CONFORMANCE", 'i', R"(0)"},
    {SQL_ACTIVE_ENVIRONMENTS, "SQL_ACTIVE_ENVIRONMENTS", 'h', R"(0)"},
    {SQL_MAX_DRIVER_CONNECTIONS, "SQL_MAX_DRIVER_CONNECTIONS", 'h', R"(0)"},
    {SQL_MAX_CONCURRENT_ACTIVITIES, "SQL_MAX_CONCURRENT_ACTIVITIES", 'h', R"(0)"},
    {SQL_ASYNC_MODE, "SQL_ASYNC_MODE", 'i', R"(0)"},
    {SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, "SQL_MAX_ASYNC_CONCURRENT_STATEMENTS", 'i', R"(0)"},
    {SQL_ASYNC_DBC_FUNCTIONS, "SQL_ASYNC_DBC_FUNCTIONS", 'i', R"(0)"},
    {SQL_ASYNC_NOTIFICATION, "SQL_ASYNC_NOTIFICATION", 'i', R"(0)"},
    {SQL_DRIVER_AWARE_POOLING_SUPPORTED, "SQL_DRIVER_AWARE_POOLING_SUPPORTED", 'i', R"(0)"},
    {SQL_FILE_USAGE, "SQL_FILE_USAGE", 'h', R"(0)"},
    {SQL_DTC_TRANSITION_COST, "SQL_DTC_TRANSITION_COST", 'i', R"(0)"},
    {SQL_TXN_CAPABLE, "SQL_TXN_CAPABLE", 'h', R"(0)"},
    {SQL_TXN_ISOLATION_OPTION, "SQL_TXN_ISOLATION_OPTION", 'i', R"(0)"},
    {SQL_DEFAULT_TXN_ISOLATION, "SQL_DEFAULT_TXN_ISOLATION", 'i', R"(0)"},
    {SQL_MULTIPLE_ACTIVE_TXN, "SQL_MULTIPLE_ACTIVE_TXN", 's', R"("N")"},
    {SQL_CURSOR_COMMIT_BEHAVIOR, "SQL_CURSOR_COMMIT_BEHAVIOR", 'h', R"(1)"},
    {SQL_CURSOR_ROLLBACK_BEHAVIOR, "SQL_CURSOR_ROLLBACK_BEHAVIOR", 'h', R"(1)"},
    {SQL_CURSOR_SENSITIVITY, "SQL_CURSOR_SENSITIVITY", 'i', R"(0)"},
    {SQL_SCROLL_OPTIONS, "SQL_SCROLL_OPTIONS", 'i', R"(1)"},
    {SQL_FETCH_DIRECTION, "SQL_FETCH_DIRECTION", 'i', R"(1)"},
    {SQL_SCROLL_CONCURRENCY, "SQL_SCROLL_CONCURRENCY", 'i', R"(1)"},
    {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, "SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1", 'i', R"(1)"},
    {SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, "SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2", 'i', R"(0)"},
    {SQL_STATIC_CURSOR_ATTRIBUTES1, "SQL_STATIC_CURSOR_ATTRIBUTES1", 'i', R"(0)"},
    {SQL_STATIC_CURSOR_ATTRIBUTES2, "SQL_STATIC_CURSOR_ATTRIBUTES2", 'i', R"(0)"},
    {SQL_DYNAMIC_CURSOR_ATTRIBUTES1, "SQL_DYNAMIC_CURSOR_ATTRIBUTES1", 'i', R"(0)"},
    {SQL_DYNAMIC_CURSOR_ATTRIBUTES2, "SQL_DYNAMIC_CURSOR_ATTRIBUTES2", 'i', R"(0)"},
    {SQL_KEYSET_CURSOR_ATTRIBUTES1, "SQL_KEYSET_CURSOR_ATTRIBUTES1", 'i', R"(0)"},
    {SQL_KEYSET_CURSOR_ATTRIBUTES2, "SQL_KEYSET_CURSOR_ATTRIBUTES2", 'i', R"(0)"},
    {SQL_GETDATA_EXTENSIONS, "SQL_GETDATA_EXTENSIONS", 'i', R"(0)"},
    {SQL_BOOKMARK_PERSISTENCE, "SQL_BOOKMARK_PERSISTENCE", 'i', R"(0)"},
    {SQL_LOCK_TYPES, "SQL_LOCK_TYPES", 'i', R"(0)"},
    {SQL_POS_OPERATIONS, "SQL_POS_OPERATIONS", 'i', R"(0)"},
    {SQL_POSITIONED_STATEMENTS, "SQL_POSITIONED_STATEMENTS", 'i', R"(0)"},
    {SQL_STATIC_SENSITIVITY, "SQL_STATIC_SENSITIVITY", 'i', R"(0)"},
    {SQL_BATCH_SUPPORT, "SQL_BATCH_SUPPORT", 'i', R"(0)"},
    {SQL_BATCH_ROW_COUNT, "SQL_BATCH_ROW_COUNT", 'i', R"(0)"},
    {SQL_PARAM_ARRAY_ROW_COUNTS, "SQL_PARAM_ARRAY_ROW_COUNTS", 'i', R"(2)"},
    {SQL_PARAM_ARRAY_SELECTS, "SQL_PARAM_ARRAY_SELECTS", 'i', R"(3)"},
    {SQL_DESCRIBE_PARAMETER, "SQL_DESCRIBE_PARAMETER", 's', R"("N")"},
    {SQL_NEED_LONG_DATA_LEN, "SQL_NEED_LONG_DATA_LEN", 's', R"("N")"},
    {SQL_MULT_RESULT_SETS, "SQL_MULT_RESULT_SETS", 's', R"("N")"},
    {SQL_ROW_UPDATES, "SQL_ROW_UPDATES", 's', R"("N")"},
    {SQL_PROCEDURES, "SQL_PROCEDURES", 's', R"("N")"},
    {SQL_ACCESSIBLE_PROCEDURES, "SQL_ACCESSIBLE_PROCEDURES", 's', R"("N")"},
    {SQL_ACCESSIBLE_TABLES, "SQL_ACCESSIBLE_TABLES", 's', R"("N")"},
    {SQL_CONVERT_FUNCTIONS, "SQL_CONVERT_FUNCTIONS", 'i', R"(0)"},
    {SQL_NUMERIC_FUNCTIONS, "SQL_NUMERIC_FUNCTIONS", 'i', R"(0)"},
    {SQL_STRING_FUNCTIONS, "SQL_STRING_FUNCTIONS", 'i', R"(0)"},
    {SQL_SYSTEM_FUNCTIONS, "SQL_SYSTEM_FUNCTIONS", 'i', R"(0)"},
    {SQL_TIMEDATE_FUNCTIONS, "SQL_TIMEDATE_FUNCTIONS", 'i', R"(0)"},
    {SQL_TIMEDATE_ADD_INTERVALS, "SQL_TIMEDATE_ADD_INTERVALS", 'i', R"(0)"},
    {SQL_TIMEDATE_DIFF_INTERVALS, "SQL_TIMEDATE_DIFF_INTERVALS", 'i', R"(0)"},
    {SQL_AGGREGATE_FUNCTIONS, "SQL_AGGREGATE_FUNCTIONS", 'i', R"(0)"},
    {SQL_DATETIME_LITERALS, "SQL_DATETIME_LITERALS", 'i', R"(0)"},
    {SQL_OJ_CAPABILITIES, "SQL_OJ_CAPABILITIES", 'i', R"(0)"},
    {SQL_SUBQUERIES, "SQL_SUBQUERIES", 'i', R"(0)"},
    {SQL_UNION, "SQL_UNION", 'i', R"(0)"},
    {SQL_ALTER_TABLE, "SQL_ALTER_TABLE", 'i', R"(0)"},
    {SQL_ALTER_DOMAIN, "SQL_ALTER_DOMAIN", 'i', R"(0)"},
    {SQL_SCHEMA_USAGE, "SQL_SCHEMA_USAGE", 'i', R"(0)"},
    {SQL_CATALOG_USAGE, "SQL_CATALOG_USAGE", 'i', R"(0)"},
    {SQL_INFO_SCHEMA_VIEWS, "SQL_INFO_SCHEMA_VIEWS", 'i', R"(0)"},
    {SQL_INSERT_STATEMENT, "SQL_INSERT_STATEMENT", 'i', R"(0)"},
    {SQL_DDL_INDEX, "SQL_DDL_INDEX", 'i', R"(0)"},
    {SQL_INDEX_KEYWORDS, "SQL_INDEX_KEYWORDS", 'i', R"(0)"},
    {SQL_CONVERT_BIGINT, "SQL_CONVERT_BIGINT", 'i', R"(0)"},
    {SQL_CONVERT_BINARY, "SQL_CONVERT_BINARY", 'i', R"(0)"},
    {SQL_CONVERT_BIT, "SQL_CONVERT_BIT", 'i', R"(0)"},
    {SQL_CONVERT_CHAR, "SQL_CONVERT_CHAR", 'i', R"(0)"},
    {SQL_CONVERT_DATE, "SQL_CONVERT_DATE", 'i', R"(0)"},
    {SQL_CONVERT_DECIMAL, "SQL_CONVERT_DECIMAL", 'i', R"(0)"},
    {SQL_CONVERT_DOUBLE, "SQL_CONVERT_DOUBLE", 'i', R"(0)"},
    {SQL_CONVERT_FLOAT, "SQL_CONVERT_FLOAT", 'i', R"(0)"},
    {SQL_CONVERT_INTEGER, "SQL_CONVERT_INTEGER", 'i', R"(0)"},
    {SQL_CONVERT_INTERVAL_DAY_TIME, "SQL_CONVERT_INTERVAL_DAY_TIME", 'i', R"(0)"},
    {SQL_CONVERT_INTERVAL_YEAR_MONTH, "SQL_CONVERT_INTERVAL_YEAR_MONTH", 'i', R"(0)"},
    {SQL_CONVERT_LONGVARBINARY, "SQL_CONVERT_LONGVARBINARY", 'i', R"(0)"},
    {SQL_CONVERT_LONGVARCHAR, "SQL_CONVERT_LONGVARCHAR", 'i', R"(0)"},
    {SQL_CONVERT_NUMERIC, "SQL_CONVERT_NUMERIC", 'i', R"(0)"},
    {SQL_CONVERT_REAL, "SQL_CONVERT_REAL", 'i', R"(0)"},
    {SQL_CONVERT_SMALLINT, "SQL_CONVERT_SMALLINT", 'i', R"(0)"},
    {SQL_CONVERT_TIME, "SQL_CONVERT_TIME", 'i', R"(0)"},
    {SQL_CONVERT_TIMESTAMP, "SQL_CONVERT_TIMESTAMP", 'i', R"(0)"},
    {SQL_CONVERT_TINYINT, "SQL_CONVERT_TINYINT", 'i', R"(0)"},
    {SQL_CONVERT_VARBINARY, "SQL_CONVERT_VARBINARY", 'i', R"(0)"},
    {SQL_CONVERT_VARCHAR, "SQL_CONVERT_VARCHAR", 'i', R"(0)"},
    {SQL_CONVERT_WCHAR, "SQL_CONVERT_WCHAR", 'i', R"(0)"},
    {SQL_CONVERT_WLONGVARCHAR, "SQL_CONVERT_WLONGVARCHAR", 'i', R"(0)"},
    {SQL_CONVERT_WVARCHAR, "SQL_CONVERT_WVARCHAR", 'i', R"(0)"},
    {SQL_CONVERT_GUID, "SQL_CONVERT_GUID", 'i', R"(0)"},
    {SQL_CREATE_ASSERTION, "SQL_CREATE_ASSERTION", 'i', R"(0)"},
    {SQL_CREATE_CHARACTER_SET, "SQL_CREATE_CHARACTER_SET", 'i', R"(0)"},
    {SQL_CREATE_COLLATION, "SQL_CREATE_COLLATION", 'i', R"(0)"},
    {SQL_CREATE_DOMAIN, "SQL_CREATE_DOMAIN", 'i', R"(0)"},
    {SQL_CREATE_SCHEMA, "SQL_CREATE_SCHEMA", 'i', R"(0)"},
    {SQL_CREATE_TABLE, "SQL_CREATE_TABLE", 'i', R"(0)"},
    {SQL_CREATE_TRANSLATION, "SQL_CREATE_TRANSLATION", 'i', R"(0)"},
    {SQL_CREATE_VIEW, "SQL_CREATE_VIEW", 'i', R"(0)"},
    {SQL_DROP_ASSERTION, "SQL_DROP_ASSERTION", 'i', R"(0)"},
    {SQL_DROP_CHARACTER_SET, "SQL_DROP_CHARACTER_SET", 'i', R"(0)"},
    {SQL_DROP_COLLATION, "SQL_DROP_COLLATION", 'i', R"(0)"},
    {SQL_DROP_DOMAIN, "SQL_DROP_DOMAIN", 'i', R"(0)"},
    {SQL_DROP_SCHEMA, "SQL_DROP_SCHEMA", 'i', R"(0)"},
    {SQL_DROP_TABLE, "SQL_DROP_TABLE", 'i', R"(0)"},
    {SQL_DROP_TRANSLATION, "SQL_DROP_TRANSLATION", 'i', R"(0)"},
    {SQL_DROP_VIEW, "SQL_DROP_VIEW", 'i', R"(0)"},
    {SQL_SQL92_DATETIME_FUNCTIONS, "SQL_SQL92_DATETIME_FUNCTIONS", 'i', R"(0)"},
    {SQL_SQL92_FOREIGN_KEY_DELETE_RULE, "SQL_SQL92_FOREIGN_KEY_DELETE_RULE", 'i', R"(0)"},
    {SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, "SQL_SQL92_FOREIGN_KEY_UPDATE_RULE", 'i', R"(0)"},
    {SQL_SQL92_GRANT, "SQL_SQL92_GRANT", 'i', R"(0)"},
    {SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, "SQL_SQL92_NUMERIC_VALUE_FUNCTIONS", 'i', R"(0)"},
    {SQL_SQL92_PREDICATES, "SQL_SQL92_PREDICATES", 'i', R"(0)"},
    {SQL_SQL92_RELATIONAL_JOIN_OPERATORS, "SQL_SQL92_RELATIONAL_JOIN_OPERATORS", 'i', R"(0)"},
    {SQL_SQL92_REVOKE, "SQL_SQL92_REVOKE", 'i', R"(0)"},
    {SQL_SQL92_ROW_VALUE_CONSTRUCTOR, "SQL_SQL92_ROW_VALUE_CONSTRUCTOR", 'i', R"(0)"},
    {SQL_SQL92_STRING_FUNCTIONS, "SQL_SQL92_STRING_FUNCTIONS", 'i', R"(0)"},
    {SQL_SQL92_VALUE_EXPRESSIONS, "SQL_SQL92_VALUE_EXPRESSIONS", 'i', R"(0)"},
    {SQL_MAX_BINARY_LITERAL_LEN, "SQL_MAX_BINARY_LITERAL_LEN", 'i', R"(0)"},
    {SQL_MAX_CHAR_LITERAL_LEN, "SQL_MAX_CHAR_LITERAL_LEN", 'i', R"(0)"},
    {SQL_MAX_INDEX_SIZE, "SQL_MAX_INDEX_SIZE", 'i', R"(0)"},
    {SQL_MAX_ROW_SIZE, "SQL_MAX_ROW_SIZE", 'i', R"(0)"},
    {SQL_MAX_STATEMENT_LEN, "SQL_MAX_STATEMENT_LEN", 'i', R"(0)"},
    {SQL_OUTER_JOINS, "SQL_OUTER_JOINS", 's', R"("N")"},
    {SQL_LIKE_ESCAPE_CLAUSE, "SQL_LIKE_ESCAPE_CLAUSE", 's', R"("N")"},
    {SQL_COLUMN_ALIAS, "SQL_COLUMN_ALIAS", 's', R"("N")"},
    {SQL_EXPRESSIONS_IN_ORDERBY, "SQL_EXPRESSIONS_IN_ORDERBY", 's', R"("N")"},
    {SQL_ORDER_BY_COLUMNS_IN_SELECT, "SQL_ORDER_BY_COLUMNS_IN_SELECT", 's', R"("N")"},
    {SQL_INTEGRITY, "SQL_INTEGRITY", 's', R"("N")"},
    {SQL_CATALOG_NAME, "SQL_CATALOG_NAME", 's', R"("N")"},
    {SQL_MAX_ROW_SIZE_INCLUDES_LONG, "SQL_MAX_ROW_SIZE_INCLUDES_LONG", 's', R"("N")"},
    {SQL_CONCAT_NULL_BEHAVIOR, "SQL_CONCAT_NULL_BEHAVIOR", 'h', R"(0)"},
    {SQL_CORRELATION_NAME, "SQL_CORRELATION_NAME", 'h', R"(0)"},
    {SQL_GROUP_BY, "SQL_GROUP_BY", 'h', R"(0)"},
    {SQL_NON_NULLABLE_COLUMNS, "SQL_NON_NULLABLE_COLUMNS", 'h', R"(0)"},
    {SQL_NULL_COLLATION, "SQL_NULL_COLLATION", 'h', R"(4)"},
    {SQL_CATALOG_LOCATION, "SQL_CATALOG_LOCATION", 'h', R"(0)"},
    {SQL_IDENTIFIER_CASE, "SQL_IDENTIFIER_CASE", 'h', R"(1)"},
    {SQL_QUOTED_IDENTIFIER_CASE, "SQL_QUOTED_IDENTIFIER_CASE", 'h', R"(3)"},
    {SQL_IDENTIFIER_QUOTE_CHAR, "SQL_IDENTIFIER_QUOTE_CHAR", 's', R"(""")"},
    {SQL_SEARCH_PATTERN_ESCAPE, "SQL_SEARCH_PATTERN_ESCAPE", 's', R"("")"},
    {SQL_CATALOG_NAME_SEPARATOR, "SQL_CATALOG_NAME_SEPARATOR", 's', R"("")"},
    {SQL_CATALOG_TERM, "SQL_CATALOG_TERM", 's', R"("database")"},
    {SQL_SCHEMA_TERM, "SQL_SCHEMA_TERM", 's', R"("")"},
    {SQL_TABLE_TERM, "SQL_TABLE_TERM", 's', R"("table")"},
    {SQL_PROCEDURE_TERM, "SQL_PROCEDURE_TERM", 's', R"("")"},
    {SQL_SPECIAL_CHARACTERS, "SQL_SPECIAL_CHARACTERS", 's', R"("")"},
    {SQL_KEYWORDS, "SQL_KEYWORDS", 's', R"("")"},
    {SQL_COLLATION_SEQ, "SQL_COLLATION_SEQ", 's', R"("")"},
    {SQL_MAX_CATALOG_NAME_LEN, "SQL_MAX_CATALOG_NAME_LEN", 'h', R"(20)"},
    {SQL_MAX_IDENTIFIER_LEN, "SQL_MAX_IDENTIFIER_LEN", 'h', R"(20)"},
    {SQL_MAX_COLUMN_NAME_LEN, "SQL_MAX_COLUMN_NAME_LEN", 'h', R"(0)"},
    {SQL_MAX_CURSOR_NAME_LEN, "SQL_MAX_CURSOR_NAME_LEN", 'h', R"(0)"},
    {SQL_MAX_SCHEMA_NAME_LEN, "SQL_MAX_SCHEMA_NAME_LEN", 'h', R"(0)"},
    {SQL_MAX_TABLE_NAME_LEN, "SQL_MAX_TABLE_NAME_LEN", 'h', R"(0)"},
    {SQL_MAX_PROCEDURE_NAME_LEN, "SQL_MAX_PROCEDURE_NAME_LEN", 'h', R"(0)"},
    {SQL_MAX_USER_NAME_LEN, "SQL_MAX_USER_NAME_LEN", 'h', R"(0)"},
    {SQL_MAX_COLUMNS_IN_GROUP_BY, "SQL_MAX_COLUMNS_IN_GROUP_BY", 'h', R"(0)"},
    {SQL_MAX_COLUMNS_IN_INDEX, "SQL_MAX_COLUMNS_IN_INDEX", 'h', R"(0)"},
    {SQL_MAX_COLUMNS_IN_ORDER_BY, "SQL_MAX_COLUMNS_IN_ORDER_BY", 'h', R"(0)"},
    {SQL_MAX_COLUMNS_IN_SELECT, "SQL_MAX_COLUMNS_IN_SELECT", 'h', R"(0)"},
    {SQL_MAX_COLUMNS_IN_TABLE, "SQL_MAX_COLUMNS_IN_TABLE", 'h', R"(0)"},
    {SQL_MAX_TABLES_IN_SELECT, "SQL_MAX_TABLES_IN_SELECT", 'h', R"(0)"},
};

// The length SQLGetInfo must report for an answer of fixed size. Text rows do not come here, since
// their length depends on the text and the caller works it out from the value itself.
std::size_t Width(char kind) {
    switch (kind) {
        case 'h': return sizeof(SQLUSMALLINT);
        case 'i': return sizeof(SQLUINTEGER);
        // Reached for 'l', whose size follows the platform's pointer width: 8 on a 64-bit build,
        // where 'i' stays at 4.
        default: return sizeof(SQLULEN);
    }
}

// What a program of the system that loads the build's client driver needs before it.
std::string ProgramPrefix() {
#ifdef TALSETUP_SANITIZER_RUNTIME
    // A program built without the sanitizer can load an instrumented library only if the
    // sanitizer's runtime is loaded first, hence the preload. Leak detection is off because leaks
    // reported at exit would make the status non-zero and fail the status checks below. The macro
    // must be a string literal to join its neighbours, and the final blank keeps the assignments
    // apart from the command that follows.
    return "LD_PRELOAD=" TALSETUP_SANITIZER_RUNTIME " ASAN_OPTIONS=detect_leaks=0 ";
#else
    // Without a sanitizer the command line starts directly with the program.
    return "";
#endif
}

// Holds one sandbox with one data source for each test. googletest builds a new fixture object for
// each TEST_F, so the files one test writes into its sandbox object's folders belong to that
// test's own fixture.
class InfoThroughTheDriverManager : public testing::Test {
protected:
    void SetUp() override {
        // The section name and DBQ are tied to the table, which expects "Demo" for
        // SQL_DATA_SOURCE_NAME and "DEMODATA" for SQL_DATABASE_NAME. "Demo" is also the name given
        // on the client's command line and in the Python connection string, so a rename has to
        // reach all of these.
        testenv::WriteFile(sandbox.UserIni(), std::string("[Demo]\nDriver=") + odbcenv::kDriver + "\nDBQ=DEMODATA\n");
    }

    // The client's line for each type asked, by type.
    std::map<unsigned, std::string> AskC(const char* mode, const std::string& extraTypes) const {
        // Builds one "TYPE KIND" line per row, such as "6 s" for SQL_DRIVER_NAME. The client stops
        // at the first line it cannot parse, so extraTypes must consist of whole lines of the same
        // form, each with its line break.
        std::string input;
        for (const InfoRow& row : kInfoTable) input += std::to_string(row.type) + " " + row.kind + "\n";
        input += extraTypes;
        testenv::WriteFile(sandbox.Root() / "types.txt", input);
        // The paths stand in single quotes so that a blank in a folder name does not split them
        // for the shell. The type list goes in by redirection because the client reads it from
        // standard input.
        auto run = sandbox.RunProgram(ProgramPrefix() + "'" + std::string(TALSETUP_BIN_DIR) + "/getinfo_client' " +
                                      mode + " Demo < '" + (sandbox.Root() / "types.txt").string() + "'");
        // EXPECT and not ASSERT, because googletest's fatal checks can only be used in functions
        // returning void. After a failed run the lines are still parsed: a refused connection
        // gives a single line for type 0, and the caller then finds no answer for its first row.
        EXPECT_EQ(run.status, 0) << run.output;
        std::map<unsigned, std::string> answers;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            const auto blank = line.find(' ');
            answers[static_cast<unsigned>(std::stoul(line.substr(0, blank)))] = line.substr(blank + 1);
        }
        return answers;
    }

    // Protected, so that the test bodies, which are classes derived from the fixture, can reach it
    // for paths and for running programs.
    OdbcSandbox sandbox;
};

TEST_F(InfoThroughTheDriverManager, EveryStandardTypeIsAnsweredInOdbc2AndOdbc3Mode) {
    // Each mode is a separate run of the client with its own environment and connection, so
    // nothing set up for ODBC 2 carries over to the ODBC 3 run.
    for (const char* mode : {"2", "3"}) {
        SCOPED_TRACE(std::string("ODBC ") + mode);
        // 174 is no information type; 1001 is in the range left to drivers, and this one has none.
        std::map<unsigned, std::string> answers = AskC(mode, "174 i\n1001 i\n");
        for (const InfoRow& row : kInfoTable) {
            SCOPED_TRACE(row.name);
            // operator[] gives an empty string for a type the client printed nothing for, so a
            // missing answer fails the next check in the same way as an SQLSTATE does. That check
            // is fatal because the parsing below relies on the "OK " prefix being there.
            const std::string& answer = answers[row.type];
            ASSERT_EQ(answer.rfind("OK ", 0), 0u) << answer;
            // What is left after the prefix is the length and then the value. For 14
            // "libtalclidr.so" the stream yields 14, std::ws drops the blank between them, and
            // getline takes the rest whole, so a text with a blank inside, like "Kestrine.SQL
            // Server", is not cut short.
            std::istringstream fields(answer.substr(3));
            long length = -1;
            fields >> length;
            std::string value;
            std::getline(fields >> std::ws, value);
            // The Driver Manager's own rows still had to be answered with OK above; only their
            // value and length are left unchecked. The std::string is needed because comparing two
            // char pointers would compare addresses, not text.
            if (std::string(row.expected) == "*") continue;
            EXPECT_EQ(value, row.expected);
            // The reported length of a text leaves out the terminating null, and the value here
            // still has its two quotation marks: "Kestrine" is 10 characters as printed and must
            // be reported as 8. An empty text is 2 as printed and 0 as reported.
            if (row.kind == 's')
                EXPECT_EQ(static_cast<std::size_t>(length), value.size() - 2) << "the length of the text";
            else
                EXPECT_EQ(static_cast<std::size_t>(length), Width(row.kind)) << "the width of the answer";
        }
        // The Driver Manager gives an ODBC 2 application the states of ODBC 2.
        EXPECT_EQ(answers[174], std::string(mode) == "2" ? "S1096" : "HY096");
        // The two extra types must fail differently: 174 as an invalid information type (HY096),
        // 1001 as an optional feature not implemented (HYC00), each in its ODBC 2 spelling for the
        // older mode. The kind sent with them affects only how the client prepares its room, since
        // a failed call prints the state and no value.
        EXPECT_EQ(answers[1001], std::string(mode) == "2" ? "S1C00" : "HYC00");
    }
}

// pyodbc asks each type it knows with the C type it expects and turns the answer into a Python
// value: a text, a number, or for the "Y"/"N" types a bool.
TEST_F(InfoThroughTheDriverManager, PyodbcReadsEachTypeItKnows) {
    // The connection is opened outside any try block, so a failure to connect ends Python with a
    // non-zero status and is caught by the status check instead of looking like a set of failed
    // types.
    std::string script = "import pyodbc\nc = pyodbc.connect('DSN=Demo')\nfor name in [";
    // Handles are no value to Python: pyodbc asks none of them.
    for (const InfoRow& row : kInfoTable)
        if (row.kind != 'l') script += std::string("'") + row.name + "',";
    // Prints one line for each name: the name, then "unknown", the repr of the answer, or "error"
    // with the SQLSTATE. The trailing comma left by the loop above is valid in a Python list.
    // Using repr keeps an answer on one line, because it escapes line breaks, and it shows whether
    // Python got a text, a number or a bool.
    script += "]:\n"
              "    if not hasattr(pyodbc, name): print(name, 'unknown'); continue\n"
              "    try: print(name, repr(c.getinfo(getattr(pyodbc, name))))\n"
              "    except pyodbc.Error as e: print(name, 'error', e.args[0])\n";
    testenv::WriteFile(sandbox.Root() / "info.py", script);
    // The full path runs the system's own interpreter, whatever PATH would find first.
    auto run = sandbox.RunProgram(ProgramPrefix() + "/usr/bin/python3 '" + (sandbox.Root() / "info.py").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::map<std::string, std::string> answers;
    std::istringstream lines(run.output);
    // Name and answer are parted at the first blank, so SQL_SERVER_NAME 'Kestrine.SQL Server'
    // keeps its whole text as the answer.
    for (std::string line; std::getline(lines, line);) answers[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
    // Rows that pyodbc does not name are skipped below, so a module that named none of them would
    // pass with nothing compared. Requiring more than 100 known names prevents that. Types
    // answered with an error count as known here and are caught in the loop.
    const auto known = std::count_if(answers.begin(), answers.end(), [](const auto& line) { return line.second != "unknown"; });
    EXPECT_GT(known, 100) << run.output;
    for (const InfoRow& row : kInfoTable) {
        if (row.kind == 'l') continue;
        SCOPED_TRACE(row.name);
        auto found = answers.find(row.name);
        // Every type asked has its line: one that pyodbc does not name says so.
        ASSERT_NE(found, answers.end()) << run.output;
        // Made a std::string so that the comparison with "*" and the cutting of the quotation
        // marks work on the characters.
        const std::string expected = row.expected;
        const std::string& answer = found->second;
        if (answer == "unknown") continue;
        // Comes before the "*" row is let go, so that the Driver Manager's own types must at least
        // be answered without an error. The search covers the whole answer, so an expected text
        // containing the word "error" would fail here too.
        EXPECT_EQ(answer.find("error"), std::string::npos) << answer;
        if (expected == "*") continue;
        if (row.kind == 's') {
            // pyodbc gives "Y"/"N" types as bools, the others as str.
            const std::string text = expected.substr(1, expected.size() - 2);
            // Python's repr puts a text in single quotes, or in double quotes when the text holds
            // a single quote and no double one, so both forms are accepted.
            // SQL_IDENTIFIER_QUOTE_CHAR, whose text is one double quote, arrives in single quotes.
            // A bool is accepted only where the table expects exactly "N" or "Y": for "N", both
            // 'N' and False pass, but True does not.
            EXPECT_TRUE(answer == "'" + text + "'" || answer == "\"" + text + "\"" ||
                        (text == "N" && answer == "False") || (text == "Y" && answer == "True"))
                << answer;
        } else {
            // The repr of a Python integer is its plain decimal form, the same as the table's
            // text, so 20 matches "20". A bool would not pass for a number, since True is not the
            // text "1".
            EXPECT_EQ(answer, expected);
        }
    }
}

}  // namespace
