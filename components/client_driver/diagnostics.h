// The diagnostic records of one handle, as ODBC's diagnostic calls hand them out. Every message
// carries the vendor and the component in brackets, since the Driver Manager adds no prefix of
// its own to a driver's messages; a message that the engine answered for carries the engine's
// part as a third bracket.
#pragma once

#include <sql.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::clidr {

inline constexpr std::string_view kMessagePrefix = "[Kestrine][ODBC Client Interface]";
inline constexpr std::string_view kEnginePrefix = "[Engine]";

// Standard SQLSTATEs that this driver posts.
namespace sqlstate {
inline constexpr std::string_view kGeneralWarning = "01000";
inline constexpr std::string_view kRightTruncated = "01004";
inline constexpr std::string_view kInvalidAttribute = "01S00";
inline constexpr std::string_view kConnectionInUse = "08002";
inline constexpr std::string_view kUnableToConnect = "08001";
inline constexpr std::string_view kConnectionRejected = "08004";
inline constexpr std::string_view kNotConnected = "08003";
inline constexpr std::string_view kGeneralError = "HY000";
inline constexpr std::string_view kNoMemory = "HY001";
inline constexpr std::string_view kInvalidValue = "HY024";
inline constexpr std::string_view kSequenceError = "HY010";
inline constexpr std::string_view kInvalidLength = "HY090";
inline constexpr std::string_view kInvalidAttributeId = "HY092";
inline constexpr std::string_view kInvalidInfoType = "HY096";
inline constexpr std::string_view kInvalidCompletion = "HY110";
inline constexpr std::string_view kNullPointer = "HY009";
inline constexpr std::string_view kInvalidTransactionCode = "HY012";
inline constexpr std::string_view kNotImplemented = "HYC00";
inline constexpr std::string_view kInvalidFunctionId = "HY095";
inline constexpr std::string_view kAttributeNotNow = "HY011";
}  // namespace sqlstate

struct DiagRecord {
    std::string sqlstate;  // five characters
    std::int32_t nativeError = 0;
    std::string message;   // prefixes included
};

class Diagnostics {
public:
    void Clear() {
        records_.clear();
        returnCode_ = SQL_SUCCESS;
    }
    // A record of the driver's own.
    void Post(std::string_view state, std::string_view text, std::int32_t nativeError = 0);
    // A record for something the engine answered, with its status as the native error.
    void PostFromEngine(std::string_view state, std::string_view text, std::int32_t status);

    const std::vector<DiagRecord>& Records() const { return records_; }
    // What a call that succeeded returns: with information when it posted a record (the
    // records are cleared as each call begins, so any there now are this call's warnings).
    SQLRETURN Success() const { return records_.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO; }
    // ODBC 2's SQLError hands each record out once.
    void DropFirst() {
        if (!records_.empty()) records_.erase(records_.begin());
    }

    // The return code of the last function called on the handle (SQL_DIAG_RETURNCODE).
    SQLRETURN ReturnCode() const { return returnCode_; }
    SQLRETURN Finish(SQLRETURN code) {
        returnCode_ = code;
        return code;
    }

private:
    std::vector<DiagRecord> records_;
    SQLRETURN returnCode_ = SQL_SUCCESS;
};

// Whether a SQLSTATE's class is defined by ISO 9075 (else by ODBC), for SQL_DIAG_CLASS_ORIGIN
// and SQL_DIAG_SUBCLASS_ORIGIN.
std::string_view ClassOrigin(std::string_view state);
std::string_view SubclassOrigin(std::string_view state);

}  // namespace kstr::clidr
