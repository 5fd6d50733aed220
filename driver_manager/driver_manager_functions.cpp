/* The Driver Manager functions of the connection test. The Driver Manager (ODBC32.DLL) is
 * loaded on the first call and kept; each function looks the Driver Manager's own up on every
 * call and passes the arguments on unchanged. Which Driver Manager that is, is the one of the
 * process that loaded us: its connections, its odbcinst.ini and its drivers are those its user
 * knows. Like everything of the library but its entries these definitions are hidden, so that
 * they never stand in for the Driver Manager's functions in the process that loaded it.
 *
 * Without a Driver Manager each call fails as a Driver Manager fails a call it cannot serve:
 * SQL_ERROR for a handle it cannot allocate, SQL_INVALID_HANDLE for any other. */
#include "driver_manager/driver_manager.h"

#include "core/message_box.h"
#include "installer/untyped_proc.h"

#include <sqlext.h>

HMODULE ghDriverManager = NULL;

static const CHAR szDriverManagerDll[] = "ODBC32.dll";
static const CHAR szDriverManagerCaption[] = "ODBC Driver Manager Error";
static const CHAR szDriverManagerMissing[] =
    "The ODBC Driver Manager (ODBC32.DLL) could not be loaded, so no connection can be made.";

typedef SQLRETURN(SQL_API *PFN_SQLAllocEnv)(SQLHENV *);
typedef SQLRETURN(SQL_API *PFN_SQLAllocConnect)(SQLHENV, SQLHDBC *);
typedef SQLRETURN(SQL_API *PFN_SQLDriverConnect)(SQLHDBC, SQLHWND, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT,
                                                 SQLSMALLINT *, SQLUSMALLINT);
typedef SQLRETURN(SQL_API *PFN_SQLError)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR *, SQLINTEGER *, SQLCHAR *, SQLSMALLINT,
                                         SQLSMALLINT *);
typedef SQLRETURN(SQL_API *PFN_SQLHandleCall)(SQLHANDLE);

FARPROC GetDriverManagerProc(LPCSTR lpszName)
{
    if (ghDriverManager == NULL) {
        ghDriverManager = LoadLibraryA(szDriverManagerDll);
        if (ghDriverManager == NULL) {
            SetupMessageBox(NULL, szDriverManagerMissing, szDriverManagerCaption, MB_OK | MB_ICONERROR);
            return NULL;
        }
    }
    return GetProcAddress(ghDriverManager, lpszName);
}

#define DRIVER_MANAGER_FUNCTION extern "C"

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLAllocEnv(SQLHENV *phenv)
{
    PFN_SQLAllocEnv pfn = (PFN_SQLAllocEnv)(UNTYPED_PROC)GetDriverManagerProc("SQLAllocEnv");
    if (pfn == NULL) {
        if (phenv != NULL)
            *phenv = SQL_NULL_HENV;
        return SQL_ERROR;
    }
    return pfn(phenv);
}

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLAllocConnect(SQLHENV henv, SQLHDBC *phdbc)
{
    PFN_SQLAllocConnect pfn = (PFN_SQLAllocConnect)(UNTYPED_PROC)GetDriverManagerProc("SQLAllocConnect");
    if (pfn == NULL) {
        if (phdbc != NULL)
            *phdbc = SQL_NULL_HDBC;
        return SQL_INVALID_HANDLE;
    }
    return pfn(henv, phdbc);
}

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR *szConnStrIn,
                                                           SQLSMALLINT cbConnStrIn, SQLCHAR *szConnStrOut,
                                                           SQLSMALLINT cbConnStrOutMax, SQLSMALLINT *pcbConnStrOut,
                                                           SQLUSMALLINT fDriverCompletion)
{
    PFN_SQLDriverConnect pfn = (PFN_SQLDriverConnect)(UNTYPED_PROC)GetDriverManagerProc("SQLDriverConnect");
    if (pfn == NULL)
        return SQL_INVALID_HANDLE;
    return pfn(hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax, pcbConnStrOut, fDriverCompletion);
}

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR *szSqlState,
                                                   SQLINTEGER *pfNativeError, SQLCHAR *szErrorMsg,
                                                   SQLSMALLINT cbErrorMsgMax, SQLSMALLINT *pcbErrorMsg)
{
    PFN_SQLError pfn = (PFN_SQLError)(UNTYPED_PROC)GetDriverManagerProc("SQLError");
    if (pfn == NULL)
        return SQL_INVALID_HANDLE;
    return pfn(henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax, pcbErrorMsg);
}

/* SQLDisconnect, SQLFreeConnect and SQLFreeEnv take one handle and nothing else. */
static SQLRETURN CallWithHandle(LPCSTR lpszName, SQLHANDLE handle)
{
    PFN_SQLHandleCall pfn = (PFN_SQLHandleCall)(UNTYPED_PROC)GetDriverManagerProc(lpszName);
    if (pfn == NULL)
        return SQL_INVALID_HANDLE;
    return pfn(handle);
}

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc)
{
    return CallWithHandle("SQLDisconnect", hdbc);
}

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLFreeConnect(SQLHDBC hdbc)
{
    return CallWithHandle("SQLFreeConnect", hdbc);
}

DRIVER_MANAGER_FUNCTION SQLRETURN SQL_API SQLFreeEnv(SQLHENV henv)
{
    return CallWithHandle("SQLFreeEnv", henv);
}
