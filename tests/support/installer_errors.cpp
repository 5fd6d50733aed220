/*
 * Collects the installer's errors in index order, starting at 1 and stopping at the first index
 * that does not answer SQL_SUCCESS.
 */
#include "odbc_sandbox.h"

#include <odbcinst.h>

namespace odbcenv {

std::vector<InstallerError> InstallerErrors() {
    std::vector<InstallerError> errors;
    // The installer keeps at most eight.
    for (WORD index = 1; index <= 8; ++index) {
        InstallerError error;
        char text[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        WORD length = 0;
        if (SQLInstallerError(index, &error.code, text, sizeof(text), &length) != SQL_SUCCESS) break;
        error.text = text;
        errors.push_back(error);
    }
    return errors;
}

}  // namespace odbcenv
