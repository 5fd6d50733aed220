#include "odbc_paths.h"

#include <odbcinst.h>
#include <sql.h>

#include <cstdio>

// Exported by unixODBC's installer library; declared in its extension header, which needs the
// library's private configuration to compile.
extern "C" char* odbcinst_system_file_path(char* buffer);

namespace kstr::tools {

std::string SystemIniFolder() {
    char buffer[FILENAME_MAX + 1] = {};
    const char* folder = odbcinst_system_file_path(buffer);
    return folder != nullptr ? std::string(folder) : std::string("/etc");
}

std::string InstallerErrors() {
    std::string text;
    for (WORD index = 1; index <= 8; ++index) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        RETCODE result = SQLInstallerError(index, &code, message, sizeof(message), &length);
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) break;
        if (!text.empty()) text += '\n';
        text += message;
    }
    return text;
}

}  // namespace kstr::tools
