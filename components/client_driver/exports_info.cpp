// SQLGetInfo and SQLGetFunctions.
#include "entry.h"
#include "exports.h"
#include "functions.h"
#include "handles.h"
#include "info.h"
#include "out_text.h"

#include <variant>

using namespace kstr::clidr;

namespace {

// The callers name the type explicitly, because it decides how many bytes are written to the
// application's buffer: 2 for SQLUSMALLINT, 4 for SQLUINTEGER, and the width of a handle for
// SQLULEN. The length is stored even when `info` is null.
template <typename Number>
SQLRETURN PutNumber(Number value, SQLPOINTER info, SQLSMALLINT* length) {
    if (info != nullptr) *static_cast<Number*>(info) = value;
    StoreLength(length, sizeof(Number));
    return SQL_SUCCESS;
}

}  // namespace

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC hdbc, SQLUSMALLINT infoType, SQLPOINTER info,
                                               SQLSMALLINT size, SQLSMALLINT* length) {
    ConnectionHandle* handle = handles::FindConnection(hdbc);
    if (handle == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(handle->diagnostics, [&]() -> SQLRETURN {
        Diagnostics& diagnostics = handle->diagnostics;
        // AnswerInfo decides what the answer is, and the alternative held by the variant decides
        // how it is written out. A refusal carries its own state and text, so it is posted
        // unchanged.
        InfoAnswer answer = AnswerInfo(*handle, infoType);
        if (auto* refusal = std::get_if<InfoRefusal>(&answer)) {
            diagnostics.Post(refusal->sqlstate, refusal->text);
            return SQL_ERROR;
        }
        if (auto* text = std::get_if<std::string>(&answer)) {
            // Only text looks at the buffer size; the numeric answers have a fixed width and
            // ignore it.
            if (size < 0) {
                diagnostics.Post(sqlstate::kInvalidLength, "The buffer length is negative");
                return SQL_ERROR;
            }
            // The full length is stored whether or not the text fits: "Kestrine" gives 8 even when
            // the buffer takes less.
            StoreLength(length, text->size());
            if (CopyOutText(*text, info, size)) {
                diagnostics.Post(sqlstate::kRightTruncated, "String data, right truncated");
                return SQL_SUCCESS_WITH_INFO;
            }
            return SQL_SUCCESS;
        }
        if (auto* small = std::get_if<std::uint16_t>(&answer)) return PutNumber<SQLUSMALLINT>(*small, info, length);
        if (auto* integer = std::get_if<std::uint32_t>(&answer)) return PutNumber<SQLUINTEGER>(*integer, info, length);
        // SQLULEN is the one alternative left. Another one added to InfoAnswer needs its own test
        // above, or std::get throws here.
        return PutNumber<SQLULEN>(std::get<SQLULEN>(answer), info, length);
    });
}

KSTR_CLIDR_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC hdbc, SQLUSMALLINT functionId, SQLUSMALLINT* supported) {
    ConnectionHandle* handle = handles::FindConnection(hdbc);
    if (handle == nullptr) return SQL_INVALID_HANDLE;
    return RunEntry(handle->diagnostics, [&]() -> SQLRETURN {
        // AnswerFunctions writes through the pointer without testing it, so null has to be stopped
        // here.
        if (supported == nullptr) {
            handle->diagnostics.Post(sqlstate::kNullPointer, "Invalid use of null pointer");
            return SQL_ERROR;
        }
        // Only an id out of range fails. An id within range that the driver does not implement
        // succeeds with SQL_FALSE.
        if (!AnswerFunctions(functionId, supported)) {
            handle->diagnostics.Post(sqlstate::kInvalidFunctionId, "The function id is out of range");
            return SQL_ERROR;
        }
        return SQL_SUCCESS;
    });
}
