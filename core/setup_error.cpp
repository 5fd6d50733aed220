/*
 * Keeps one failure, a code and its text, in static variables until it is posted to the installer.
 * The recording functions all end in SetSetupError, so the last call wins and the text is cut in
 * one place. Posting does not clear the record.
 */
#include "core/setup_error.h"

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/text.h"
#include "installer/odbc_installer.h"

#include <cstring>

#define SETUP_ERROR_FORMAT_SIZE 1025

static DWORD gfSetupErrorCode = 0;
static char gszSetupError[ATTR_VALUE_SIZE];

void ClearSetupError(void)
{
    gfSetupErrorCode = 0;
    gszSetupError[0] = '\0';
}

void SetSetupError(DWORD fErrorCode, LPCSTR lpszText)
{
    gfSetupErrorCode = fErrorCode;
    CopyText(gszSetupError, lpszText != NULL ? lpszText : "", ATTR_VALUE_MAX);
}

void SetSetupErrorFormat(DWORD fErrorCode, LPCSTR lpszFormat, LPCSTR lpszArgument)
{
    char szText[SETUP_ERROR_FORMAT_SIZE];
    wsprintfA(szText, lpszFormat, lpszArgument != NULL ? lpszArgument : "");
    SetSetupError(fErrorCode, szText);
}

void SetSetupErrorMessage(DWORD fErrorCode, UINT uStringId, LPCSTR lpszArgument, LPCSTR lpszTail)
{
    char szFormat[ATTR_VALUE_SIZE];
    char szText[SETUP_ERROR_FORMAT_SIZE];
    // Leaves an empty format if the string cannot be loaded, so the formatting never reads an
    // unset buffer.
    szFormat[0] = '\0';
    LoadStringA(ghInstance, uStringId, szFormat, sizeof(szFormat));
    wsprintfA(szText, szFormat, lpszArgument != NULL ? lpszArgument : "");
    // Added after the formatting, so a % in the tail stays plain text.
    if (lpszTail != NULL)
        AppendText(szText, lpszTail, SETUP_ERROR_FORMAT_SIZE - 1);
    SetSetupError(fErrorCode, szText);
}

void PostSetupError(void)
{
    if (gfSetupErrorCode == 0)
        SetSetupError(ODBC_ERROR_GENERAL_ERR, SETUP_ERROR_FAILED);
    SQLPostInstallerError(gfSetupErrorCode, gszSetupError);
}
