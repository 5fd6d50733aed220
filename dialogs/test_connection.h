/* The connection test of the DSN Setup dialog, through the ODBC Driver Manager. */
#ifndef TALSETUP_TEST_CONNECTION_H
#define TALSETUP_TEST_CONNECTION_H

#include <windows.h>

#include <sql.h>

#include "core/attributes.h"

/* The driver that the test connects through. */
#define CLIENT_DRIVER_NAME "Kestrine ODBC Client Interface"

/* Room for the whole connection string: the driver and the two keywords, and the two values
 * each in braces with every "}" doubled. Nothing of a value is ever cut. */
#define CONNECT_STRING_SIZE (sizeof("DRIVER={" CLIENT_DRIVER_NAME "};DBQ=;TranslationDLL=;") + 2 * (2 * ATTR_VALUE_MAX + 2))

/* Connects through the Driver Manager to the database of the DBQ slot, with the translator of
 * the TranslationDLL slot, tells the user how it went and closes everything again. TRUE when
 * a connection was made. */
BOOL TestConnection(HWND hDlg);

/* Shows every diagnostic record the Driver Manager holds for the handles, one box each. */
void ShowOdbcErrors(HENV henv, HDBC hdbc, HSTMT hstmt);

/* Composes the test's connection string into lpszTarget (CONNECT_STRING_SIZE bytes). */
void ComposeTestConnectString(LPSTR lpszTarget, LPCSTR lpszDatabase, LPCSTR lpszTranslator);

#endif
