/* An application in C that makes many requests of a data source's setup, one after another, as
 * an installer script would:
 *   request_series add|configure|remove COUNT DRIVER KEY=VALUE...
 * Each request's attributes are the pairs given, "%d" in them standing for its number (0 to
 * COUNT-1). For each it prints "NUMBER ok START END" or "NUMBER failed START END TEXT": the
 * monotonic clock's nanoseconds when it began and ended, and the installer error it posted. */
#include <odbcinst.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

static long long Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* "k=v\0k=v\0\0" with the number put in. */
static int Attributes(char* buffer, size_t room, int argc, char** argv, int number) {
    size_t used = 0;
    for (int i = 4; i < argc; i++) {
        int length = snprintf(buffer + used, room - used, argv[i], number);
        if (length < 0 || (size_t)length + 2 >= room - used) return 0;
        used += (size_t)length + 1;
    }
    buffer[used] = '\0';
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    WORD request = strcmp(argv[1], "add") == 0 ? ODBC_ADD_DSN : strcmp(argv[1], "configure") == 0 ? ODBC_CONFIG_DSN
                                                                                                      : ODBC_REMOVE_DSN;
    int count = 0;
    if (sscanf(argv[2], "%d", &count) != 1) return 2;
    for (int number = 0; number < count; number++) {
        char attributes[4096];
        if (!Attributes(attributes, sizeof attributes, argc, argv, number)) return 2;
        long long start = Now();
        BOOL done = SQLConfigDataSource(NULL, request, argv[3], attributes);
        long long end = Now();
        if (done) {
            printf("%d ok %lld %lld\n", number, start, end);
        } else {
            DWORD code = 0;
            char text[1024] = "";
            WORD length = 0;
            SQLInstallerError(1, &code, text, sizeof text, &length);
            printf("%d failed %lld %lld %s\n", number, start, end, text);
        }
        fflush(stdout);
    }
    return 0;
}
