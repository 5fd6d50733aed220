// The connection string of the connection test, through the system's Driver Manager: under
// Wine, odbc32 hands it to the host's unixODBC, which loads the client driver registered in the
// host's odbcinst.ini.
#include "report.h"
#include "sections.h"

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace winetest {
namespace {

struct Outcome {
    // Stands when a handle cannot be allocated, so that case reads as a failed connection without
    // records.
    SQLRETURN status = SQL_ERROR;
    std::vector<std::string> records;  // "SQLSTATE text"
};

Outcome Connect(const std::string& connection) {
    Outcome outcome;
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC link = SQL_NULL_HDBC;
    if (SQLAllocEnv(&environment) != SQL_SUCCESS) return outcome;
    if (SQLAllocConnect(environment, &link) != SQL_SUCCESS) {
        SQLFreeEnv(environment);
        return outcome;
    }
    SQLCHAR completed[300] = {};
    SQLSMALLINT length = 0;
    // The call takes a non-const pointer, so it gets a copy of the string.
    std::string text = connection;
    // Without a parent window no dialog is put up to complete the string: what is missing from it
    // has to end in a status and records.
    outcome.status = SQLDriverConnect(link, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()),
                                      completed, sizeof(completed), &length, SQL_DRIVER_COMPLETE);
    SQLCHAR state[6] = {}, message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT messageLength = 0;
    // Each call hands out the next record and removes it, until none is left. This comes before
    // the disconnect, since a further call on the handle would discard the records.
    while (SQLError(environment, link, SQL_NULL_HSTMT, state, &native, message, 511, &messageLength) == SQL_SUCCESS)
        outcome.records.push_back(std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message));
    // Only an open connection is disconnected, and that has to happen before its handle can be
    // freed; the environment goes last.
    if (outcome.status == SQL_SUCCESS || outcome.status == SQL_SUCCESS_WITH_INFO) SQLDisconnect(link);
    SQLFreeConnect(link);
    SQLFreeEnv(environment);
    return outcome;
}

}  // namespace

void RunConnections(const Settings& settings) {
    Report& report = TheReport();
    const std::string catalogued = "DRIVER={Kestrine ODBC Client Interface};DBQ=DEMODATA;TranslationDLL=;";
    const std::string uncatalogued = "DRIVER={Kestrine ODBC Client Interface};DBQ=NOSUCHDATABASE;TranslationDLL=;";
    // Both cases are still reported, as skipped with the reason, so they do not vanish from the
    // results.
    if (!settings.connect) {
        report.Skip("connection.catalogued_database", settings.noConnectReason);
        report.Skip("connection.uncatalogued_database", settings.noConnectReason);
        return;
    }
    report.Begin("connection.catalogued_database");
    Outcome outcome = Connect(catalogued);
    report.Note(catalogued + " -> " + std::to_string(outcome.status));
    for (const auto& record : outcome.records) report.Note(record);
    // SQL_SUCCESS_WITH_INFO counts as a problem too; the records noted above say what the driver
    // had to add.
    if (outcome.status != SQL_SUCCESS) report.Problem("SQLDriverConnect gave " + std::to_string(outcome.status));
    report.End();

    report.Begin("connection.uncatalogued_database");
    outcome = Connect(uncatalogued);
    report.Note(uncatalogued + " -> " + std::to_string(outcome.status));
    for (const auto& record : outcome.records) report.Note(record);
    if (outcome.status != SQL_ERROR) report.Problem("SQLDriverConnect gave " + std::to_string(outcome.status));
    // An allocation failure in Connect also gives SQL_ERROR, but with no records, so this check
    // keeps it from passing for the driver's refusal.
    if (outcome.records.empty()) report.Problem("the driver's diagnostic record did not come through");
    report.End();
}

}  // namespace winetest
