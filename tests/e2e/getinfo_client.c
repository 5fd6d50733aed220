/* An ODBC application in C, as an old or a new one is written: asks the Driver Manager for
 * each information type read from standard input ("TYPE KIND" lines; KIND s text, h 16 bits,
 * i 32 bits, l a handle-sized number) on a connection to the data source named, and prints
 * "TYPE OK LENGTH VALUE" or "TYPE SQLSTATE" for each.
 *   getinfo_client 2|3 DSN      2: ODBC 2 calls (SQLAllocEnv...), 3: ODBC 3 ones */
#include <sql.h>
#include <sqlext.h>

#include <stdio.h>
#include <string.h>

static void PrintState(SQLHENV env, SQLHDBC dbc, int odbc2, unsigned type) {
    SQLCHAR state[6] = "?????";
    SQLCHAR message[512];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (odbc2)
        SQLError(env, dbc, SQL_NULL_HSTMT, state, &native, message, sizeof message, &length);
    else
        SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, message, sizeof message, &length);
    printf("%u %s\n", type, (char*)state);
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int odbc2 = strcmp(argv[1], "2") == 0;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (odbc2) {
        if (!SQL_SUCCEEDED(SQLAllocEnv(&env)) || !SQL_SUCCEEDED(SQLAllocConnect(env, &dbc))) return 1;
    } else {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return 1;
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) return 1;
    }
    if (!SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)argv[2], SQL_NTS, NULL, 0, NULL, 0))) {
        PrintState(env, dbc, odbc2, 0);
        return 1;
    }
    unsigned type = 0;
    char kind = 0;
    while (scanf("%u %c", &type, &kind) == 2) {
        union {
            SQLCHAR text[1024];
            SQLUSMALLINT small;
            SQLUINTEGER integer;
            SQLULEN handle;
        } value;
        /* A value the driver did not write must not pass for its answer: a handle is expected
         * non-zero, so its room starts at zero; every other answer is known, so its room starts
         * with a pattern no answer has. */
        memset(&value, kind == 'l' ? 0x00 : 0xAB, sizeof value);
        SQLSMALLINT length = -1;
        SQLRETURN result = SQLGetInfo(dbc, (SQLUSMALLINT)type, &value, sizeof value.text, &length);
        if (!SQL_SUCCEEDED(result)) {
            PrintState(env, dbc, odbc2, type);
            continue;
        }
        switch (kind) {
            case 's': printf("%u OK %d \"%s\"\n", type, length, (char*)value.text); break;
            case 'h': printf("%u OK %d %u\n", type, length, (unsigned)value.small); break;
            case 'i': printf("%u OK %d %lu\n", type, length, (unsigned long)value.integer); break;
            default: printf("%u OK %d %s\n", type, length, value.handle != 0 ? "nonzero" : "0"); break;
        }
    }
    SQLDisconnect(dbc);
    if (odbc2) {
        SQLFreeConnect(dbc);
        SQLFreeEnv(env);
    } else {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    return 0;
}
