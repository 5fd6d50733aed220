#include "installer_messages.h"

#include "text_rules.h"

#include <sql.h>

#include <array>
#include <cctype>
#include <string>

namespace kstr::tools {
namespace {

// Indexed by the installer error code (odbcinst.h, ODBC_ERROR_GENERAL_ERR = 1 and on).
constexpr std::array<std::string_view, 23> kCodeMeanings = {
    "an unknown installer error",
    "a general installer error",
    "a buffer length the installer was given is not valid",
    "no dialog can be shown (the window handle is not valid)",
    "a text the installer was given is not valid",
    "the request type is not valid",
    "the driver or data source is not registered with the ODBC installer",
    "the data source name is not valid",
    "a keyword or value of the request is not valid",
    "the data source is not valid",
    "the installation file is not valid",
    "the request failed",
    "a path is not valid",
    "the driver's setup library could not be loaded",
    "the calls were made in an order the installer does not accept",
    "the installer's log file is not valid",
    "the request was cancelled",
    "the driver's usage count could not be updated",
    "the data source could not be created",
    "the ODBC configuration could not be written",
    "the data source could not be removed",
    "there was not enough memory",
    "a text was cut to fit its buffer",
};

// unixODBC keeps at most this many records for a call.
constexpr WORD kMaxRecords = 8;

bool Succeeded(RETCODE result) { return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO; }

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
    if (line.empty()) {
        std::string meaning(InstallerCodeMeaning(record.code));
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        return meaning + " (ODBC installer error " + std::to_string(record.code) + ")";
    }
    return PrintableText(line);
}

}  // namespace kstr::tools
