/*
 * Turns a list of "key=value" strings into one SQLConfigDataSource call for the engine driver, and
 * afterwards collects the error records the installer holds.
 */
#include "requests.h"

#include <odbcinst.h>

namespace winetest {

BOOL Request(HWND parent, WORD request, const std::vector<std::string>& pairs) {
    std::string attributes;
    // "DSN=Demo" and "DBQ=DEMODATA" become DSN=Demo\0DBQ=DEMODATA\0\0; the extra null below ends
    // the whole list.
    for (const auto& pair : pairs) attributes.append(pair).push_back('\0');
    attributes.push_back('\0');
    return SQLConfigDataSource(parent, request, kEngineDriver, attributes.c_str());
}

std::vector<InstallerError> InstallerErrors() {
    std::vector<InstallerError> errors;
    // Records are numbered from 1, and the installer keeps at most eight. The first number without
    // a record ends the loop.
    for (WORD record = 1; record <= 8; ++record) {
        DWORD code = 0;
        char text[1025] = {};
        WORD length = 0;
        const RETCODE status = SQLInstallerError(record, &code, text, sizeof(text) - 1, &length);
        // SQL_SUCCESS_WITH_INFO means the text did not fit the buffer; the record is kept with its
        // shortened text.
        if (status != SQL_SUCCESS && status != SQL_SUCCESS_WITH_INFO) break;
        errors.push_back({code, text});
    }
    return errors;
}

}  // namespace winetest
