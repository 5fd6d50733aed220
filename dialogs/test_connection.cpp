/*
 * Tries out a connection with the current DBQ and TranslationDLL slot values and reports the
 * outcome in message boxes. TestConnection allocates an environment, then a connection under it,
 * has the connection string composed, connects, and releases the handles in reverse order on
 * whichever path it leaves. ShowOdbcErrors reads diagnostics from those same handles, so it has to
 * run before they are freed.
 */
#include "dialogs/test_connection.h"

#include "core/config_dsn.h"
#include "core/message_box.h"
#include "dialogs/dialog_routines.h"
#include "resources/resource.h"

#include <sqlext.h>

#include <string.h>

#define COMPLETED_STRING_SIZE 300
#define ODBC_MESSAGE_SIZE 512
// One byte less than the buffer, so that the last byte keeps the NUL from the zero fill before
// each SQLError call.
#define ODBC_MESSAGE_ASKED 511
#define SQLSTATE_SIZE 6

static const CHAR gszDbqKeyword[] = "DBQ";
static const CHAR gszTranslatorKeyword[] = "TranslationDLL";

/* A value that the Driver Manager or the driver could read as more than one value: a ";" that
 * would end it, a brace, or blanks at its ends that a reader would trim. */
static BOOL NeedsBraces(LPCSTR lpszValue)
{
    size_t cbValue = strlen(lpszValue);

    // Returning early also keeps the cbValue - 1 index below from reaching in front of the string.
    if (cbValue == 0)
        return FALSE;
    if (lpszValue[0] == ' ' || lpszValue[0] == '\t' || lpszValue[cbValue - 1] == ' ' ||
        lpszValue[cbValue - 1] == '\t')
        return TRUE;
    return strpbrk(lpszValue, ";{}") != NULL;
}

/* Appends "keyword=value;" at lpszEnd and returns the new end. The target has room for the
 * value twice over and its braces, which no value of a slot can exceed. */
static LPSTR AppendConnectAttribute(LPSTR lpszEnd, LPCSTR lpszKeyword, LPCSTR lpszValue)
{
    LPCSTR pch;

    strcpy(lpszEnd, lpszKeyword);
    lpszEnd += strlen(lpszKeyword);
    *lpszEnd++ = '=';
    if (!NeedsBraces(lpszValue)) {
        strcpy(lpszEnd, lpszValue);
        lpszEnd += strlen(lpszValue);
    } else {
        *lpszEnd++ = '{';
        for (pch = lpszValue; *pch != '\0'; pch++) {
            *lpszEnd++ = *pch;
            // A single "}" would close the braced value early, so it is doubled: a}b;c goes out as
            // {a}}b;c}.
            if (*pch == '}')
                *lpszEnd++ = '}';
        }
        *lpszEnd++ = '}';
    }
    *lpszEnd++ = ';';
    *lpszEnd = '\0';
    // The new end is the closing NUL, which the next attribute overwrites.
    return lpszEnd;
}

// With the database C:\a;b and an empty translator the result is DRIVER={Kestrine ODBC Client
// Interface};DBQ={C:\a;b};TranslationDLL=; with braces only where the value needs them.
void ComposeTestConnectString(LPSTR lpszTarget, LPCSTR lpszDatabase, LPCSTR lpszTranslator)
{
    LPSTR lpszEnd;

    strcpy(lpszTarget, "DRIVER={" CLIENT_DRIVER_NAME "};");
    lpszEnd = lpszTarget + strlen(lpszTarget);
    lpszEnd = AppendConnectAttribute(lpszEnd, gszDbqKeyword, lpszDatabase);
    AppendConnectAttribute(lpszEnd, gszTranslatorKeyword, lpszTranslator);
}

void ShowOdbcErrors(HENV henv, HDBC hdbc, HSTMT hstmt)
{
    UCHAR szSqlState[SQLSTATE_SIZE];
    UCHAR szMessage[ODBC_MESSAGE_SIZE];
    CHAR szCaption[ATTR_VALUE_SIZE];
    SDWORD nNativeError = 0;
    SWORD cbMessage = 0;
    RETCODE nResult;

    memset(szMessage, 0, sizeof(szMessage));
    nResult = SQLError(henv, hdbc, hstmt, szSqlState, &nNativeError, szMessage, ODBC_MESSAGE_ASKED, &cbMessage);
    LoadStringA(ghInstance, IDS_CONNECT_ERRORS_CAPTION, szCaption, sizeof(szCaption));
    // SQLError removes each record as it returns it, so repeating the same call walks through the
    // records until none is left.
    while (nResult == SQL_SUCCESS) {
        SetupMessageBox(NULL, (LPCSTR)szMessage, szCaption, MB_ICONERROR);
        memset(szMessage, 0, sizeof(szMessage));
        nResult = SQLError(henv, hdbc, hstmt, szSqlState, &nNativeError, szMessage, ODBC_MESSAGE_ASKED, &cbMessage);
    }
}

BOOL TestConnection(HWND hDlg)
{
    static CHAR szConnect[CONNECT_STRING_SIZE];
    UCHAR szCompleted[COMPLETED_STRING_SIZE];
    SWORD cbCompleted = 0;
    HENV henv = SQL_NULL_HENV;
    HDBC hdbc = SQL_NULL_HDBC;
    RETCODE nResult;

    ShowCursorById(IDC_WAIT);

    // Without an environment there is no handle to ask for diagnostics, so a fixed resource text
    // is shown instead.
    if (SQLAllocEnv(&henv) != SQL_SUCCESS) {
        ShowCursorById(IDC_ARROW);
        ShowCaptionedMessage(hDlg, IDS_CONNECT_NO_ENVIRONMENT, IDS_CONNECT_ERRORS_CAPTION, MB_ICONERROR);
        return FALSE;
    }

    if (SQLAllocConnect(henv, &hdbc) != SQL_SUCCESS) {
        ShowCursorById(IDC_ARROW);
        ShowOdbcErrors(henv, SQL_NULL_HDBC, SQL_NULL_HSTMT);
        SQLFreeEnv(henv);
        return FALSE;
    }

    ComposeTestConnectString(szConnect, Slot(KEY_DBQ)->value, Slot(KEY_TRANSLATEDLL)->value);
    nResult = SQLDriverConnect(hdbc, NULL, (UCHAR *)szConnect, (SWORD)strlen(szConnect), szCompleted,
                               sizeof(szCompleted), &cbCompleted, SQL_DRIVER_COMPLETE);

    if (nResult == SQL_SUCCESS || nResult == SQL_SUCCESS_WITH_INFO) {
        if (nResult == SQL_SUCCESS) {
            ShowCaptionedMessage(hDlg, IDS_CONNECT_SUCCESSFUL, IDS_CONNECT_TEST_CAPTION, MB_ICONINFORMATION);
        } else {
            ShowCaptionedMessage(hDlg, IDS_CONNECT_WITH_INFO, IDS_CONNECT_TEST_CAPTION, MB_ICONINFORMATION);
            ShowOdbcErrors(henv, hdbc, SQL_NULL_HSTMT);
        }
        // The order matters: SQLFreeConnect refuses a connection that is still open, and
        // SQLFreeEnv an environment that still has a connection allocated.
        SQLDisconnect(hdbc);
        ShowCursorById(IDC_ARROW);
        SQLFreeConnect(hdbc);
        SQLFreeEnv(henv);
        return TRUE;
    }

    // The failed attempt left its diagnostics on hdbc. Nothing was connected, so SQLDisconnect is
    // not called here.
    ShowOdbcErrors(henv, hdbc, SQL_NULL_HSTMT);
    ShowCursorById(IDC_ARROW);
    SQLFreeConnect(hdbc);
    SQLFreeEnv(henv);
    return FALSE;
}
