#include "dialogs/test_connection.h"

/* Not built yet. */
BOOL TestConnection(HWND hDlg)
{
    (void)hDlg;
    return FALSE;
}

void ShowOdbcErrors(HENV henv, HDBC hdbc, HSTMT hstmt)
{
    (void)henv;
    (void)hdbc;
    (void)hstmt;
}
