#include "installer_messages.h"

#include "text_rules.h"

#include <sql.h>

#include <array>
#include <string>

namespace kstr::tools {
namespace {

// Indexed by the installer error code (odbcinst.h, ODBC_ERROR_GENERAL_ERR = 1 and on).
constexpr std::array<std::string_view, 23> kCodeMeanings = {
    "The installer failed without saying why",
    "The installer failed without saying why",
    "A buffer length given to the installer is not valid",
    "No dialog can be shown here",
    "A text given to the installer is not valid",
    "The request type is not valid",
    "The driver or data source is not registered with the ODBC installer",
    "The name is not valid",
    "A keyword or value of the request is not valid",
    "The data source is not valid",
    "The installation file is not valid",
    "The request failed",
    "A path is not valid",
    "The driver's setup library could not be loaded",
    "The installer was called in an order it does not accept",
    "The installer's log file is not valid",
    "The request was cancelled",
    "The driver's usage count could not be changed",
    "The data source could not be created",
    "The ODBC configuration could not be written",
    "The data source could not be removed",
    "There was not enough memory",
    "A text was cut to fit its buffer",
};

// unixODBC keeps at most this many records for a call.
constexpr WORD kMaxRecords = 8;

bool Succeeded(RETCODE result) { return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO; }

// The text unixODBC gives a record that was posted with an empty message ("Invalid driver or
// translator name" for a data source name it refused). Learnt by posting one: SQLValidDSN
// starts a fresh error list, and this runs only once the caller's records have been read.
std::string StockText(DWORD code) {
    SQLValidDSN("x");
    std::string text(SQL_MAX_MESSAGE_LENGTH, '\0');
    DWORD stockCode = 0;
    WORD length = 0;
    if (!Succeeded(SQLPostInstallerError(code, "")) ||
        !Succeeded(SQLInstallerError(1, &stockCode, text.data(), static_cast<WORD>(text.size()), &length)) ||
        stockCode != code)
        return {};
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

}  // namespace

std::vector<InstallerRecord> InstallerRecords() {
    std::vector<InstallerRecord> records;
    for (WORD index = 1; index <= kMaxRecords; ++index) {
        InstallerRecord record;
        std::string message(SQL_MAX_MESSAGE_LENGTH, '\0');
        WORD length = 0;
        RETCODE result = SQLInstallerError(index, &record.code, message.data(),
                                           static_cast<WORD>(message.size()), &length);
        if (!Succeeded(result)) break;
        if (length >= message.size()) {
            // Cut to fit: ask again with room for the whole text.
            message.assign(static_cast<size_t>(length) + 1, '\0');
            result = SQLInstallerError(index, &record.code, message.data(),
                                       static_cast<WORD>(message.size()), &length);
            if (!Succeeded(result)) break;
        }
        message.resize(std::char_traits<char>::length(message.c_str()));
        record.message = std::move(message);
        records.push_back(std::move(record));
    }
    // A record whose text is only the installer's stock text for its code says no more than
    // the code: its message counts as empty, and the code's meaning is shown instead.
    for (auto& record : records)
        if (!record.message.empty() && record.message == StockText(record.code)) record.message.clear();
    return records;
}

std::string_view InstallerCodeMeaning(DWORD code) {
    return code < kCodeMeanings.size() ? kCodeMeanings[code] : kCodeMeanings[0];
}

std::string PlainInstallerRecord(const InstallerRecord& record) {
    // The messages are written for a message box, with line breaks of their own.
    std::string line;
    bool blank = false;
    for (char c : record.message) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            blank = !line.empty();
            continue;
        }
        if (blank) line.push_back(' ');
        blank = false;
        line.push_back(c);
    }
    if (line.empty())
        return std::string(InstallerCodeMeaning(record.code)) + " (ODBC installer error " + std::to_string(record.code) + ")";
    return PrintableText(line);
}

}  // namespace kstr::tools
