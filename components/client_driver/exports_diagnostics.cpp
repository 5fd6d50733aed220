// SQLGetDiagRec, SQLGetDiagField and ODBC 2's SQLError. They read the diagnostics of the last
// call on a handle and post none of their own.
#include "exports.h"
#include "handles.h"
#include "out_text.h"

#include <string>

using namespace kstr::clidr;

namespace {

// The calls that take a state buffer have no size argument for it, so the caller's buffer has to
// hold all six bytes.
constexpr std::size_t kStateSize = 6;  // five characters and a NUL

void PutState(const DiagRecord& record, SQLCHAR* state) {
    if (state != nullptr) CopyOutText(record.sqlstate, state, kStateSize);
}

// Stores the full message length before copying, so a caller whose text was cut learns the size to
// ask for. A 40-byte message and a 20-byte buffer give a length of 40 and SQL_SUCCESS_WITH_INFO.
// Both callers have refused a negative size before they get here.
SQLRETURN PutMessage(const DiagRecord& record, SQLCHAR* text, SQLSMALLINT size, SQLSMALLINT* length) {
    StoreLength(length, record.message.size());
    return CopyOutText(record.message, text, size) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// The size is checked here and not in SQLGetDiagField because only the text fields use it: a
// numeric field is answered whatever size was passed. A negative size leaves the length unwritten.
SQLRETURN PutFieldText(std::string_view text, SQLPOINTER buffer, SQLSMALLINT size, SQLSMALLINT* length) {
    if (size < 0) return SQL_ERROR;
    StoreLength(length, text.size());
    return CopyOutText(text, buffer, size) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// The data source the handle is connected to, for SQL_DIAG_CONNECTION_NAME and
// SQL_DIAG_SERVER_NAME.
std::string DataSourceOf(SQLSMALLINT handleType, SQLHANDLE handle) {
    // An environment has no data source, so it yields an empty text of length 0 and not an error.
    if (handleType != SQL_HANDLE_DBC) return {};
    ConnectionHandle* connection = handles::FindConnection(handle);
    return connection != nullptr ? connection->connection.Settings().dataSource : std::string();
}

}  // namespace

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                                                  SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* text,
                                                  SQLSMALLINT size, SQLSMALLINT* length) {
    // Nothing is written to the caller's buffers until the handle, the arguments and the record
    // number have passed their checks.
    Diagnostics* diagnostics = handles::FindDiagnostics(handleType, handle);
    if (diagnostics == nullptr) return SQL_INVALID_HANDLE;
    if (record <= 0 || size < 0) return SQL_ERROR;
    const auto& records = diagnostics->Records();
    // Records count from 1. With two records, 1 and 2 read elements 0 and 1, and 3 gives
    // SQL_NO_DATA, which ends a caller's loop. Reading removes nothing, so a record can be read
    // again with a larger buffer.
    if (static_cast<std::size_t>(record) > records.size()) return SQL_NO_DATA;
    const DiagRecord& found = records[static_cast<std::size_t>(record) - 1];
    PutState(found, state);
    if (nativeError != nullptr) *nativeError = found.nativeError;
    return PutMessage(found, text, size, length);
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                                                    SQLSMALLINT identifier, SQLPOINTER info, SQLSMALLINT size,
                                                    SQLSMALLINT* length) {
    Diagnostics* diagnostics = handles::FindDiagnostics(handleType, handle);
    if (diagnostics == nullptr) return SQL_INVALID_HANDLE;
    const auto& records = diagnostics->Records();

    // Header fields; those of statements do not exist on these handles.
    switch (identifier) {
        // The header fields return before the record number is looked at, so they can be read
        // while the list is empty: the number of records is then 0.
        case SQL_DIAG_NUMBER:
            if (info != nullptr) *static_cast<SQLINTEGER*>(info) = static_cast<SQLINTEGER>(records.size());
            return SQL_SUCCESS;
        case SQL_DIAG_RETURNCODE:
            if (info != nullptr) *static_cast<SQLRETURN*>(info) = diagnostics->ReturnCode();
            return SQL_SUCCESS;
        case SQL_DIAG_CURSOR_ROW_COUNT:
        case SQL_DIAG_DYNAMIC_FUNCTION:
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
        case SQL_DIAG_ROW_COUNT:
        case SQL_DIAG_COLUMN_NUMBER:
        case SQL_DIAG_ROW_NUMBER: return SQL_ERROR;
        default: break;
    }

    // From here on the identifier concerns a single record. The record number is checked first, so
    // an unknown identifier with a number past the end gives SQL_NO_DATA, and SQL_ERROR with a
    // valid one.
    if (record <= 0) return SQL_ERROR;
    if (static_cast<std::size_t>(record) > records.size()) return SQL_NO_DATA;
    const DiagRecord& found = records[static_cast<std::size_t>(record) - 1];
    switch (identifier) {
        case SQL_DIAG_SQLSTATE: return PutFieldText(found.sqlstate, info, size, length);
        case SQL_DIAG_NATIVE:
            if (info != nullptr) *static_cast<SQLINTEGER*>(info) = found.nativeError;
            return SQL_SUCCESS;
        case SQL_DIAG_MESSAGE_TEXT: return PutFieldText(found.message, info, size, length);
        case SQL_DIAG_CLASS_ORIGIN: return PutFieldText(ClassOrigin(found.sqlstate), info, size, length);
        case SQL_DIAG_SUBCLASS_ORIGIN: return PutFieldText(SubclassOrigin(found.sqlstate), info, size, length);
        // The string returned is a temporary; it lives until the whole call has ended, so the view
        // that PutFieldText takes of it stays valid during the copy.
        case SQL_DIAG_CONNECTION_NAME:
        case SQL_DIAG_SERVER_NAME: return PutFieldText(DataSourceOf(handleType, handle), info, size, length);
        default: return SQL_ERROR;
    }
}

// Hands out the records of the innermost handle given, each once.
KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* state,
                                             SQLINTEGER* nativeError, SQLCHAR* text, SQLSMALLINT size,
                                             SQLSMALLINT* length) {
    if (hstmt != SQL_NULL_HSTMT) return SQL_INVALID_HANDLE;
    // A connection takes precedence over the environment, and an empty connection does not fall
    // back to the environment's records.
    Diagnostics* diagnostics = hdbc != SQL_NULL_HDBC ? handles::FindDiagnostics(SQL_HANDLE_DBC, hdbc)
                                                     : handles::FindDiagnostics(SQL_HANDLE_ENV, henv);
    if (diagnostics == nullptr) return SQL_INVALID_HANDLE;
    if (size < 0) return SQL_ERROR;
    // With no record left only the state is written; the native error, text and length keep what
    // the caller had in them.
    if (diagnostics->Records().empty()) {
        if (state != nullptr) CopyOutText("00000", state, kStateSize);
        return SQL_NO_DATA;
    }
    const DiagRecord& first = diagnostics->Records().front();
    PutState(first, state);
    if (nativeError != nullptr) *nativeError = first.nativeError;
    const SQLRETURN result = PutMessage(first, text, size, length);
    // This has to come last, because `first` refers to the record being dropped. It goes even when
    // its text was cut, so the next call moves on: two records take two calls, and the third gives
    // SQL_NO_DATA.
    diagnostics->DropFirst();
    return result;
}
