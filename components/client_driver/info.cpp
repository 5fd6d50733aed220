/*
 * Answers one information request about a connection handle. A constant table covers what does not
 * depend on the connection; what it lacks is tried as a handle request, then as a fact about the
 * open session, which needs an engine behind the connection. A number that no step knows becomes a
 * refusal with its SQLSTATE. The answer's type matters as much as its value: the variant
 * alternative tells the caller whether it holds text, a 16-bit, a 32-bit or a pointer-sized
 * number. Nothing is posted here; a refusal is returned for the caller to report.
 */
#include "info.h"

#include "diagnostics.h"
#include "shared_library.h"

#include <sqlext.h>

#include <algorithm>
#include <array>


namespace kstr::clidr {
namespace {

constexpr std::string_view kDriverFile = "libtalclidr.so";
constexpr std::string_view kDriverVersion = "01.00.0000";
// This one text answers both SQL_DRIVER_ODBC_VER and SQL_ODBC_VER in the table, so the two cannot
// drift apart.
constexpr std::string_view kDriverOdbcVersion = "03.51";
constexpr std::string_view kDbmsName = "Kestrine";
constexpr std::uint16_t kServerKind = 1;

// Names which alternative of InfoAnswer a table row turns into: std::string, std::uint16_t or
// std::uint32_t.
enum class Width { Text, Small, Integer };

// The answers that do not depend on the connection.
struct FixedInfo {
    SQLUSMALLINT type;
    Width width;
    // A view of a constant that lives as long as the library; AnswerFixed copies it into a
    // std::string when it answers. Left empty in numeric rows.
    std::string_view text;
    // Held in 32 bits for both numeric widths. The number of a Small row must fit in 16, as
    // AnswerFixed narrows it without a check: 65536 would come out as 0.
    std::uint32_t number;
};

// The three builders set the width together with the value, so a row made with them cannot pair
// text with a numeric width. Which one a row uses follows the type ODBC gives that information: a
// SQLUSMALLINT answer built as Integer would reach the caller with the wrong size.
constexpr FixedInfo Text(SQLUSMALLINT type, std::string_view text) { return {type, Width::Text, text, 0}; }
constexpr FixedInfo Small(SQLUSMALLINT type, std::uint32_t number) { return {type, Width::Small, {}, number}; }
constexpr FixedInfo Integer(SQLUSMALLINT type, std::uint32_t number) { return {type, Width::Integer, {}, number}; }

// The array's length is deduced, so a new answer needs just a new row. The lookup goes from the
// top and stops at the first match; a second row for the same type would never be seen. A row here
// also hides any case for that type in AnswerInfo's switches.
constexpr std::array kFixedInfo{
    // The driver itself.
    Text(SQL_DRIVER_NAME, kDriverFile),
    Text(SQL_DRIVER_VER, kDriverVersion),
    Text(SQL_DRIVER_ODBC_VER, kDriverOdbcVersion),
    Text(SQL_DBMS_NAME, kDbmsName),
    Text(SQL_XOPEN_CLI_YEAR, "1995"),
    Integer(SQL_ODBC_INTERFACE_CONFORMANCE, SQL_OIC_CORE),
    Small(SQL_ODBC_API_CONFORMANCE, SQL_OAC_NONE),
    Small(SQL_ODBC_SAG_CLI_CONFORMANCE, SQL_OSCC_NOT_COMPLIANT),
    Small(SQL_ODBC_SQL_CONFORMANCE, SQL_OSC_MINIMUM),
    Integer(SQL_STANDARD_CLI_CONFORMANCE, 0),
    Small(SQL_ACTIVE_ENVIRONMENTS, 0),
    Small(SQL_MAX_DRIVER_CONNECTIONS, 0),
    Integer(SQL_ASYNC_MODE, SQL_AM_NONE),
    Integer(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, 0),
    Small(SQL_FILE_USAGE, SQL_FILE_NOT_SUPPORTED),
    // No statements: no concurrent activity, no transactions, no cursors.
    Small(SQL_MAX_CONCURRENT_ACTIVITIES, 0),
    Small(SQL_TXN_CAPABLE, SQL_TC_NONE),
    Integer(SQL_TXN_ISOLATION_OPTION, 0),
    Integer(SQL_DEFAULT_TXN_ISOLATION, 0),
    Text(SQL_MULTIPLE_ACTIVE_TXN, "N"),
    Small(SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_CLOSE),
    Small(SQL_CURSOR_ROLLBACK_BEHAVIOR, SQL_CB_CLOSE),
    Integer(SQL_CURSOR_SENSITIVITY, SQL_UNSPECIFIED),
    Integer(SQL_SCROLL_OPTIONS, SQL_SO_FORWARD_ONLY),
    Integer(SQL_FETCH_DIRECTION, SQL_FD_FETCH_NEXT),
    Integer(SQL_SCROLL_CONCURRENCY, SQL_SCCO_READ_ONLY),
    Integer(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_NEXT),
    Integer(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, 0),
    Integer(SQL_STATIC_CURSOR_ATTRIBUTES1, 0),
    Integer(SQL_STATIC_CURSOR_ATTRIBUTES2, 0),
    Integer(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, 0),
    Integer(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, 0),
    Integer(SQL_KEYSET_CURSOR_ATTRIBUTES1, 0),
    Integer(SQL_KEYSET_CURSOR_ATTRIBUTES2, 0),
    Integer(SQL_GETDATA_EXTENSIONS, 0),
    Integer(SQL_BOOKMARK_PERSISTENCE, 0),
    Integer(SQL_LOCK_TYPES, 0),
    Integer(SQL_POS_OPERATIONS, 0),
    Integer(SQL_POSITIONED_STATEMENTS, 0),
    Integer(SQL_STATIC_SENSITIVITY, 0),
    Integer(SQL_BATCH_SUPPORT, 0),
    Integer(SQL_BATCH_ROW_COUNT, 0),
    Integer(SQL_PARAM_ARRAY_ROW_COUNTS, SQL_PARC_NO_BATCH),
    Integer(SQL_PARAM_ARRAY_SELECTS, SQL_PAS_NO_SELECT),
    Text(SQL_DESCRIBE_PARAMETER, "N"),
    Text(SQL_NEED_LONG_DATA_LEN, "N"),
    Text(SQL_MULT_RESULT_SETS, "N"),
    Text(SQL_ROW_UPDATES, "N"),
    Text(SQL_PROCEDURES, "N"),
    Text(SQL_ACCESSIBLE_PROCEDURES, "N"),
    Text(SQL_ACCESSIBLE_TABLES, "N"),
    // No SQL language: no functions, conversions or clauses.
    Integer(SQL_CONVERT_FUNCTIONS, 0),
    Integer(SQL_NUMERIC_FUNCTIONS, 0),
    Integer(SQL_STRING_FUNCTIONS, 0),
    Integer(SQL_SYSTEM_FUNCTIONS, 0),
    Integer(SQL_TIMEDATE_FUNCTIONS, 0),
    Integer(SQL_TIMEDATE_ADD_INTERVALS, 0),
    Integer(SQL_TIMEDATE_DIFF_INTERVALS, 0),
    Integer(SQL_AGGREGATE_FUNCTIONS, 0),
    Integer(SQL_DATETIME_LITERALS, 0),
    Integer(SQL_OJ_CAPABILITIES, 0),
    Integer(SQL_SUBQUERIES, 0),
    Integer(SQL_UNION, 0),
    Integer(SQL_ALTER_TABLE, 0),
    Integer(SQL_SCHEMA_USAGE, 0),
    Integer(SQL_CATALOG_USAGE, 0),
    Integer(SQL_INFO_SCHEMA_VIEWS, 0),
    Integer(SQL_INSERT_STATEMENT, 0),
    Integer(SQL_DDL_INDEX, 0),
    Integer(SQL_INDEX_KEYWORDS, 0),
    Integer(SQL_SQL_CONFORMANCE, 0),
    Text(SQL_OUTER_JOINS, "N"),
    Text(SQL_LIKE_ESCAPE_CLAUSE, "N"),
    Text(SQL_COLUMN_ALIAS, "N"),
    Text(SQL_EXPRESSIONS_IN_ORDERBY, "N"),
    Text(SQL_ORDER_BY_COLUMNS_IN_SELECT, "N"),
    Text(SQL_INTEGRITY, "N"),
    Text(SQL_CATALOG_NAME, "N"),
    Text(SQL_MAX_ROW_SIZE_INCLUDES_LONG, "N"),
    Small(SQL_CONCAT_NULL_BEHAVIOR, SQL_CB_NULL),
    Small(SQL_CORRELATION_NAME, SQL_CN_NONE),
    Small(SQL_GROUP_BY, SQL_GB_NOT_SUPPORTED),
    Small(SQL_NON_NULLABLE_COLUMNS, SQL_NNC_NULL),
    Small(SQL_NULL_COLLATION, SQL_NC_END),
    Small(SQL_CATALOG_LOCATION, 0),
    // Names: the engine's database names are at most 20 bytes; nothing else is named.
    Small(SQL_IDENTIFIER_CASE, SQL_IC_UPPER),
    Small(SQL_QUOTED_IDENTIFIER_CASE, SQL_IC_SENSITIVE),
    Text(SQL_IDENTIFIER_QUOTE_CHAR, "\""),
    Text(SQL_SEARCH_PATTERN_ESCAPE, ""),
    Text(SQL_CATALOG_NAME_SEPARATOR, ""),
    Text(SQL_CATALOG_TERM, "database"),
    Text(SQL_SCHEMA_TERM, ""),
    Text(SQL_TABLE_TERM, "table"),
    Text(SQL_PROCEDURE_TERM, ""),
    Text(SQL_SPECIAL_CHARACTERS, ""),
    Text(SQL_KEYWORDS, ""),
    Text(SQL_COLLATION_SEQ, ""),
    Small(SQL_MAX_CATALOG_NAME_LEN, 20),
    Small(SQL_MAX_COLUMN_NAME_LEN, 0),
    Small(SQL_MAX_CURSOR_NAME_LEN, 0),
    Small(SQL_MAX_SCHEMA_NAME_LEN, 0),
    Small(SQL_MAX_TABLE_NAME_LEN, 0),
    Small(SQL_MAX_PROCEDURE_NAME_LEN, 0),
    Small(SQL_MAX_USER_NAME_LEN, 0),
    Small(SQL_MAX_IDENTIFIER_LEN, 20),
    Small(SQL_MAX_COLUMNS_IN_GROUP_BY, 0),
    Small(SQL_MAX_COLUMNS_IN_INDEX, 0),
    Small(SQL_MAX_COLUMNS_IN_ORDER_BY, 0),
    Small(SQL_MAX_COLUMNS_IN_SELECT, 0),
    Small(SQL_MAX_COLUMNS_IN_TABLE, 0),
    Small(SQL_MAX_TABLES_IN_SELECT, 0),
    Integer(SQL_MAX_BINARY_LITERAL_LEN, 0),
    Integer(SQL_MAX_CHAR_LITERAL_LEN, 0),
    Integer(SQL_MAX_INDEX_SIZE, 0),
    Integer(SQL_MAX_ROW_SIZE, 0),
    Integer(SQL_MAX_STATEMENT_LEN, 0),
    // No data conversions: CONVERT is no function of a driver without SQL.
    Integer(SQL_CONVERT_BIGINT, 0),
    Integer(SQL_CONVERT_BINARY, 0),
    Integer(SQL_CONVERT_BIT, 0),
    Integer(SQL_CONVERT_CHAR, 0),
    Integer(SQL_CONVERT_DATE, 0),
    Integer(SQL_CONVERT_DECIMAL, 0),
    Integer(SQL_CONVERT_DOUBLE, 0),
    Integer(SQL_CONVERT_FLOAT, 0),
    Integer(SQL_CONVERT_INTEGER, 0),
    Integer(SQL_CONVERT_INTERVAL_DAY_TIME, 0),
    Integer(SQL_CONVERT_INTERVAL_YEAR_MONTH, 0),
    Integer(SQL_CONVERT_LONGVARBINARY, 0),
    Integer(SQL_CONVERT_LONGVARCHAR, 0),
    Integer(SQL_CONVERT_NUMERIC, 0),
    Integer(SQL_CONVERT_REAL, 0),
    Integer(SQL_CONVERT_SMALLINT, 0),
    Integer(SQL_CONVERT_TIME, 0),
    Integer(SQL_CONVERT_TIMESTAMP, 0),
    Integer(SQL_CONVERT_TINYINT, 0),
    Integer(SQL_CONVERT_VARBINARY, 0),
    Integer(SQL_CONVERT_VARCHAR, 0),
    Integer(SQL_CONVERT_WCHAR, 0),
    Integer(SQL_CONVERT_WLONGVARCHAR, 0),
    Integer(SQL_CONVERT_WVARCHAR, 0),
    Integer(SQL_CONVERT_GUID, 0),
    // No data definition and no privileges.
    Integer(SQL_ALTER_DOMAIN, 0),
    Integer(SQL_CREATE_ASSERTION, 0),
    Integer(SQL_CREATE_CHARACTER_SET, 0),
    Integer(SQL_CREATE_COLLATION, 0),
    Integer(SQL_CREATE_DOMAIN, 0),
    Integer(SQL_CREATE_SCHEMA, 0),
    Integer(SQL_CREATE_TABLE, 0),
    Integer(SQL_CREATE_TRANSLATION, 0),
    Integer(SQL_CREATE_VIEW, 0),
    Integer(SQL_DROP_ASSERTION, 0),
    Integer(SQL_DROP_CHARACTER_SET, 0),
    Integer(SQL_DROP_COLLATION, 0),
    Integer(SQL_DROP_DOMAIN, 0),
    Integer(SQL_DROP_SCHEMA, 0),
    Integer(SQL_DROP_TABLE, 0),
    Integer(SQL_DROP_TRANSLATION, 0),
    Integer(SQL_DROP_VIEW, 0),
    Integer(SQL_SQL92_DATETIME_FUNCTIONS, 0),
    Integer(SQL_SQL92_FOREIGN_KEY_DELETE_RULE, 0),
    Integer(SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, 0),
    Integer(SQL_SQL92_GRANT, 0),
    Integer(SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, 0),
    Integer(SQL_SQL92_PREDICATES, 0),
    Integer(SQL_SQL92_RELATIONAL_JOIN_OPERATORS, 0),
    Integer(SQL_SQL92_REVOKE, 0),
    Integer(SQL_SQL92_ROW_VALUE_CONSTRUCTOR, 0),
    Integer(SQL_SQL92_STRING_FUNCTIONS, 0),
    Integer(SQL_SQL92_VALUE_EXPRESSIONS, 0),
    // No distributed transactions, no asynchronous connection functions or notification, no
    // driver-aware pooling.
    Integer(SQL_DTC_TRANSITION_COST, 0),
    Integer(SQL_ASYNC_DBC_FUNCTIONS, SQL_ASYNC_DBC_NOT_CAPABLE),
    Integer(SQL_ASYNC_NOTIFICATION, SQL_ASYNC_NOTIFICATION_NOT_CAPABLE),
    Integer(SQL_DRIVER_AWARE_POOLING_SUPPORTED, SQL_DRIVER_AWARE_POOLING_NOT_CAPABLE),
    // The Driver Manager answers these itself; asked directly, the driver gives the ODBC version
    // it is written to, and is no Driver Manager.
    Text(SQL_ODBC_VER, kDriverOdbcVersion),
    Text(SQL_DM_VER, ""),
};

// The driver's own library, as the system's loader knows it.
SQLULEN DriverLibraryHandle() { return reinterpret_cast<SQLULEN>(SharedLibrary::OwnHandle()); }

// Numbers from here on that ODBC does not define are left to drivers: this one defines none
// (HYC00), as against numbers that are no info type at all (HY096).
// (the ODBC 2 headers' SQL_INFO_DRIVER_START).
constexpr SQLUSMALLINT kFirstDriverInfoType = 1000;
// Tells just that the number lies in the range from 1000 up. ODBC itself defines types there too,
// such as SQL_XOPEN_CLI_YEAR (10000), so the result means something only for a type that no
// earlier step has recognised.
bool IsDriverSpecificInfoType(SQLUSMALLINT type) { return type >= kFirstDriverInfoType; }

// Any kind other than 1 gets the workstation name, so 5 does.
std::string_view ServerName(std::uint16_t kind) {
    return kind == kServerKind ? "Kestrine.SQL Server" : "Kestrine Workstation Engine";
}

InfoAnswer AnswerFixed(const FixedInfo& info) {
    switch (info.width) {
        // The copy is spelled out because a std::string_view does not convert to std::string by
        // itself.
        case Width::Text: return std::string(info.text);
        // The cast picks the 16-bit alternative; without it the answer would be a std::uint32_t
        // like the case below.
        case Width::Small: return static_cast<std::uint16_t>(info.number);
        case Width::Integer: return info.number;
    }
    // Every Width returns above; this gives the function a result for a value outside the
    // enumeration.
    return info.number;
}

}  // namespace

// Works on a closed connection as well: the table and the handle requests need no engine, and just
// the six types named in the middle switch are then refused as not connected.
InfoAnswer AnswerInfo(const ConnectionHandle& handle, SQLUSMALLINT infoType) {
    auto fixed = std::find_if(kFixedInfo.begin(), kFixedInfo.end(),
                              [&](const FixedInfo& info) { return info.type == infoType; });
    if (fixed != kFixedInfo.end()) return AnswerFixed(*fixed);

    switch (infoType) {
        case SQL_DRIVER_HENV: return reinterpret_cast<SQLULEN>(&handle.environment);
        case SQL_DRIVER_HDBC: return reinterpret_cast<SQLULEN>(&handle);
        // No statement and no descriptor handle is ever the driver's.
        case SQL_DRIVER_HSTMT:
        // Typed as SQLULEN so that the variant holds a pointer-sized zero, as for the other handle
        // requests.
        case SQL_DRIVER_HDESC: return SQLULEN{0};
        // Comes out as 0 when the system cannot tell which library holds the driver's code.
        case SQL_DRIVER_HLIB: return DriverLibraryHandle();
        default: break;
    }

    // What the connection was made to.
    const Connection& connection = handle.connection;
    // May be null, which is taken below to mean that no session is open, so it must not be
    // followed before that check.
    const EngineSession* engine = connection.Engine();
    switch (infoType) {
        case SQL_DBMS_VER:
        case SQL_SERVER_NAME:
        case SQL_DATABASE_NAME:
        case SQL_DATA_SOURCE_NAME:
        case SQL_USER_NAME:
        case SQL_DATA_SOURCE_READ_ONLY:
            // The cases above must include each type whose answer below reads the engine. A case
            // added to the next switch alone would follow a null pointer on a closed connection.
            // Types outside the list pass through, so an unknown number gets its own refusal, not
            // a complaint about the connection.
            if (engine == nullptr) return InfoRefusal{sqlstate::kNotConnected, "The connection is not open"};
            break;
        default: break;
    }
    switch (infoType) {
        case SQL_DBMS_VER: return engine->Version();
        case SQL_SERVER_NAME: return std::string(ServerName(engine->Kind()));
        // From here the answers come from the connection's settings, not the engine; they still
        // need an open connection, because of the check above.
        case SQL_DATABASE_NAME: return connection.Settings().database;
        case SQL_DATA_SOURCE_NAME: return connection.Settings().dataSource;
        case SQL_USER_NAME: return connection.Settings().user;
        case SQL_DATA_SOURCE_READ_ONLY: return std::string(connection.Settings().readOnly ? "Y" : "N");
        default: break;
    }
    // Comes last, after the known types are answered. An unknown 1500 is refused as not
    // implemented, an unknown 999 as an invalid type.
    if (IsDriverSpecificInfoType(infoType))
        return InfoRefusal{sqlstate::kNotImplemented,
                           "The information type " + std::to_string(infoType) + " is no type of this driver"};
    return InfoRefusal{sqlstate::kInvalidInfoType, "The information type " + std::to_string(infoType) + " is out of range"};
}

}  // namespace kstr::clidr
