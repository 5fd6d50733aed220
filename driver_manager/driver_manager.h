/* The ODBC Driver Manager, bound at run time. The connection test calls SQLAllocEnv,
 * SQLAllocConnect, SQLDriverConnect, SQLError, SQLDisconnect, SQLFreeConnect and SQLFreeEnv
 * (declared in sql.h and sqlext.h) as if they were the Driver Manager's; our definitions find
 * the Driver Manager's own. */
#ifndef TALSETUP_DRIVER_MANAGER_H
#define TALSETUP_DRIVER_MANAGER_H

#include <windows.h>

/* The Driver Manager once loaded; kept for the life of the process. */
extern HMODULE ghDriverManager;

/* Address of the Driver Manager's function of that name. NULL when the Driver Manager does not
 * load (after telling the user) or lacks the function. */
FARPROC GetDriverManagerProc(LPCSTR lpszName);

#endif
