// SQLConnect, SQLDriverConnect, SQLDisconnect and SQLEndTran.
#include "connection_string.h"
#include "entry.h"
#include "exports.h"
#include "handles.h"
#include "out_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

using namespace kstr::clidr;

namespace {

// Posts the record itself, so a caller that gets anything but SQL_SUCCESS just returns SQL_ERROR.
// Both connecting functions call it before they look at their arguments: on an open connection the
// caller hears of that, even when an argument is bad too.
SQLRETURN RefuseIfConnected(ConnectionHandle& handle) {
    if (!handle.connection.Connected()) return SQL_SUCCESS;
    handle.diagnostics.Post(sqlstate::kConnectionInUse, "The connection is already open");
    return SQL_ERROR;
}

SQLRETURN InvalidLength(Diagnostics& diagnostics) {
    diagnostics.Post(sqlstate::kInvalidLength, "The length of a text argument is not valid");
    return SQL_ERROR;
}

bool IsCompletionMode(SQLUSMALLINT mode) {
    return mode == SQL_DRIVER_NOPROMPT || mode == SQL_DRIVER_COMPLETE || mode == SQL_DRIVER_PROMPT ||
           mode == SQL_DRIVER_COMPLETE_REQUIRED;
}

}  // namespace

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC hdbc, SQLCHAR* serverName, SQLSMALLINT serverLength,
                                               SQLCHAR* userName, SQLSMALLINT userLength,
                                               SQLCHAR* authentication, SQLSMALLINT authenticationLength) {
    return OnConnection(hdbc, [&](ConnectionHandle& handle) -> SQLRETURN {
        if (RefuseIfConnected(handle) != SQL_SUCCESS) return SQL_ERROR;
        std::string_view dataSource, user, password;
        // A null pointer passes as empty text with length 0 or SQL_NTS, but a null with length 5,
        // or a negative length other than SQL_NTS, is refused before a connection is tried.
        if (!TextArgument(serverName, serverLength, dataSource) || !TextArgument(userName, userLength, user) ||
            !TextArgument(authentication, authenticationLength, password))
            return InvalidLength(handle.diagnostics);
        // The DSN pair goes in even when the name is empty, while an empty user or password adds
        // no pair. With "sales", "" and "" the list is just DSN=sales. The texts are copied, as
        // the views point into the caller's buffers.
        std::vector<Attribute> pairs{{"DSN", std::string(dataSource)}};
        if (!user.empty()) pairs.push_back({"UID", std::string(user)});
        if (!password.empty()) pairs.push_back({"PWD", std::string(password)});
        return handle.connection.Connect(pairs, handle.diagnostics, nullptr);
    });
}

// No dialog is ever shown: whatever the completion mode asks, the string must name all that
// the connection needs, and a connection that lacks something is refused with the reason.
KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND /*hwnd*/, SQLCHAR* inString,
                                                     SQLSMALLINT inLength, SQLCHAR* outString,
                                                     SQLSMALLINT outSize, SQLSMALLINT* outLength,
                                                     SQLUSMALLINT completion) {
    return OnConnection(hdbc, [&](ConnectionHandle& handle) -> SQLRETURN {
        Diagnostics& diagnostics = handle.diagnostics;
        if (RefuseIfConnected(handle) != SQL_SUCCESS) return SQL_ERROR;
        if (!IsCompletionMode(completion)) {
            diagnostics.Post(sqlstate::kInvalidCompletion, "The driver completion mode is not valid");
            return SQL_ERROR;
        }
        std::string_view text;
        // A negative buffer size is refused even when the output buffer is null, and before the
        // connection is opened, so the failed call leaves no session behind.
        if (!TextArgument(inString, inLength, text) || outSize < 0) return InvalidLength(diagnostics);
        // The text ends at a NUL inside the length given, where the Driver Manager's reading of it
        // ended: Wine 10's odbc32 hands on a rewritten, shorter string with the application's
        // length. Nothing past that NUL is read, and the completed string holds none.
        text = text.substr(0, text.find('\0'));

        ParsedString parsed = ParseConnectionString(text);
        if (auto* malformed = std::get_if<MalformedString>(&parsed)) {
            // The parser's position counts from 0 and the message from 1: a fault at position 0 is
            // told as character 1.
            diagnostics.Post(sqlstate::kUnableToConnect, "The connection string cannot be read: " +
                                                             std::string(malformed->reason) + " (at character " +
                                                             std::to_string(malformed->position + 1) + ")");
            return SQL_ERROR;
        }
        std::string completed;
        SQLRETURN result =
            handle.connection.Connect(std::get<std::vector<Attribute>>(parsed), diagnostics, &completed);
        // A failed attempt leaves the caller's output buffer and length cell untouched.
        if (!SQL_SUCCEEDED(result)) return result;

        // The whole length is stored, not the length copied. With 30 characters completed and a
        // buffer of 10, the cell gets 30, the buffer 9 characters and a NUL, and a truncation
        // warning is posted while the connection stays open. A null buffer gives no warning.
        StoreLength(outLength, completed.size());
        if (CopyOutText(completed, outString, outSize))
            diagnostics.Post(sqlstate::kRightTruncated, "String data, right truncated");
        return diagnostics.Success();
    });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc) {
    return OnConnection(hdbc, [&](ConnectionHandle& handle) -> SQLRETURN {
        // Disconnecting what is not open is an error with its own record, not a silent success.
        if (!handle.connection.Connected()) {
            handle.diagnostics.Post(sqlstate::kNotConnected, "The connection is not open");
            return SQL_ERROR;
        }
        handle.connection.Disconnect();
        return SQL_SUCCESS;
    });
}

// There are no transactions to end: a commit or a rollback has nothing to do.
KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion) {
    // The handle may be an environment or a connection. The lookup comes before RunEntry because
    // that needs the diagnostics to clear and fill; a handle not found has nowhere to keep a
    // record.
    Diagnostics* diagnostics = handles::FindDiagnostics(handleType, handle);
    if (diagnostics == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(*diagnostics, [&]() -> SQLRETURN {
        if (completion != SQL_COMMIT && completion != SQL_ROLLBACK) {
            diagnostics->Post(sqlstate::kInvalidTransactionCode, "The transaction operation code is not valid");
            return SQL_ERROR;
        }
        // This condition applies to a connection alone: an environment succeeds whether or not its
        // connections are open.
        if (handleType == SQL_HANDLE_DBC && !handles::FindConnection(handle)->connection.Connected()) {
            diagnostics->Post(sqlstate::kNotConnected, "The connection is not open");
            return SQL_ERROR;
        }
        return SQL_SUCCESS;
    });
}
