/* A C program that makes one request of the installer without a parent window, as an installer
 * script does, and prints what it was told:
 *   request_host add|configure|remove[-system] DRIVER KEY=VALUE...
 * "done", or each installer error record as "CODE TEXT" (line breaks of a text as "|"). */
#include <odbcinst.h>
#include <sql.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int RequestOf(const char* verb) {
    static const struct {
        const char* name;
        int request;
    } kRequests[] = {{"add", ODBC_ADD_DSN},           {"configure", ODBC_CONFIG_DSN},
                     {"remove", ODBC_REMOVE_DSN},     {"add-system", ODBC_ADD_SYS_DSN},
                     {"configure-system", ODBC_CONFIG_SYS_DSN}, {"remove-system", ODBC_REMOVE_SYS_DSN}};
    for (size_t i = 0; i < sizeof(kRequests) / sizeof(kRequests[0]); ++i)
        if (strcmp(verb, kRequests[i].name) == 0) return kRequests[i].request;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3 || RequestOf(argv[1]) == 0) {
        fprintf(stderr, "usage: request_host add|configure|remove[-system] DRIVER KEY=VALUE...\n");
        return 2;
    }
    size_t length = 1;
    for (int i = 3; i < argc; ++i) length += strlen(argv[i]) + 1;
    char* attributes = calloc(length + 1, 1);
    if (attributes == NULL) return 1;
    char* next = attributes;
    for (int i = 3; i < argc; ++i) {
        size_t size = strlen(argv[i]) + 1;
        memcpy(next, argv[i], size);
        next += size;
    }
    BOOL done = SQLConfigDataSource(NULL, (WORD)RequestOf(argv[1]), argv[2], attributes);
    free(attributes);
    if (done) {
        printf("done\n");
        return 0;
    }
    for (WORD index = 1; index <= 8; ++index) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {0};
        WORD size = 0;
        RETCODE result = SQLInstallerError(index, &code, message, sizeof(message), &size);
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) break;
        for (char* p = message; *p != '\0'; ++p)
            if (*p == '\n') *p = '|';
        printf("%lu %s\n", (unsigned long)code, message);
    }
    return 1;
}
