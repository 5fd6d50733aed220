/* A C program that makes one request of the installer and ends, as an installer script or a
 * package's maintainer script does: it links only unixODBC's installer, so that what loading the
 * setup library costs such a process (its libraries, relocations and attach work) is all paid.
 *   fresh_host add|configure|remove DRIVER KEY=VALUE...
 * The pairs become the attribute string of SQLConfigDataSource, without a parent window. */
#include <odbcinst.h>
#include <sql.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int RequestOf(const char* verb) {
    if (strcmp(verb, "add") == 0) return ODBC_ADD_DSN;
    if (strcmp(verb, "configure") == 0) return ODBC_CONFIG_DSN;
    if (strcmp(verb, "remove") == 0) return ODBC_REMOVE_DSN;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3 || RequestOf(argv[1]) == 0) {
        fprintf(stderr, "usage: fresh_host add|configure|remove DRIVER KEY=VALUE...\n");
        return 2;
    }
    size_t length = 1;
    for (int i = 3; i < argc; ++i) length += strlen(argv[i]) + 1;
    char* attributes = calloc(length, 1);
    if (attributes == NULL) return 1;
    char* next = attributes;
    for (int i = 3; i < argc; ++i) {
        size_t size = strlen(argv[i]) + 1;
        memcpy(next, argv[i], size);
        next += size;
    }
    BOOL done = SQLConfigDataSource(NULL, (WORD)RequestOf(argv[1]), argv[2], attributes);
    free(attributes);
    if (done) return 0;
    for (WORD index = 1; index <= 8; ++index) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {0};
        WORD size = 0;
        RETCODE result = SQLInstallerError(index, &code, message, sizeof(message), &size);
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) break;
        fprintf(stderr, "fresh_host: %s\n", message);
    }
    return 1;
}
