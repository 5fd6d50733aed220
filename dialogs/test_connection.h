/* The connection test of the DSN Setup dialog, through the ODBC Driver Manager. */
#ifndef TALSETUP_TEST_CONNECTION_H
#define TALSETUP_TEST_CONNECTION_H

#include <windows.h>

#include <sql.h>

BOOL TestConnection(HWND hDlg);
void ShowOdbcErrors(HENV henv, HDBC hdbc, HSTMT hstmt);

#endif
