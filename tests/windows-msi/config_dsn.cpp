// One request of the ODBC installer, as an administrator's script makes it: SQLConfigDataSource
// with no window. Prints the answer and each record of SQLInstallerError; exits 0 on TRUE.
//   kestrine-config-dsn.exe add|configure|remove DRIVER ATTRIBUTE...
#include <windows.h>

#include <odbcinst.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

WORD RequestOf(std::string_view name) {
    if (name == "add") return ODBC_ADD_DSN;
    if (name == "configure") return ODBC_CONFIG_DSN;
    if (name == "remove") return ODBC_REMOVE_DSN;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const WORD request = argc >= 3 ? RequestOf(argv[1]) : 0;
    if (request == 0) {
        std::fprintf(stderr, "usage: kestrine-config-dsn add|configure|remove DRIVER ATTRIBUTE...\n");
        return 2;
    }
    // The attributes as the installer takes them: each ends in a NUL, the list in another.
    std::string attributes;
    for (int i = 3; i < argc; ++i) attributes.append(argv[i]).push_back('\0');
    attributes.push_back('\0');
    const BOOL answer = SQLConfigDataSource(nullptr, request, argv[2], attributes.c_str());
    std::printf("SQLConfigDataSource: %s\n", answer ? "TRUE" : "FALSE");
    for (WORD record = 1; record <= 8; ++record) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        if (SQLInstallerError(record, &code, message, sizeof message, &length) != SQL_SUCCESS) break;
        std::printf("SQLInstallerError %u: %lu %s\n", record, static_cast<unsigned long>(code), message);
    }
    return answer ? 0 : 1;
}
