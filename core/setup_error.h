/* Why the current ConfigDSN call fails. The step that finds a failure records the installer
 * error code that ODBC defines for it and the text a user would have read (the text of the box
 * that was or would have been shown, the engine's status text included); ConfigDSN posts the
 * last one recorded, once, when it returns FALSE. Posting is left to the very end because the
 * installer clears its error queue at the start of most of its functions. */
#ifndef TALSETUP_SETUP_ERROR_H
#define TALSETUP_SETUP_ERROR_H

#include <windows.h>

/* Texts of failures that no box of the library's own describes. */
#define SETUP_ERROR_NO_MEMORY "There is not enough memory to set up the data source."
#define SETUP_ERROR_NO_NAME "No data source name (DSN) was given."
#define SETUP_ERROR_NO_DATABASE "No named database (DBQ) was given for the new data source."
#define SETUP_ERROR_BAD_DRIVER "The driver description given is empty or holds a control character."
#define SETUP_ERROR_NOT_REMOVED "The data source '%s' could not be removed."
#define SETUP_ERROR_NO_DIALOG "The DSN Setup dialog cannot be shown: there is no one to ask through this window."
/* Followed by what stopped the device that should have shown it (a terminal, the desktop). */
#define SETUP_ERROR_DIALOG_DEVICE "The DSN Setup dialog cannot be shown."
#define SETUP_ERROR_CANCELLED "The setup of the data source was cancelled."
#define SETUP_ERROR_NOT_REPLACED "The file of data sources '%s' could not be replaced with its new contents."
#define SETUP_ERROR_NOT_LOCKED "The file of data sources '%s' could not be locked for writing."
/* Followed by the system's reason, in parentheses, and SETUP_ERROR_NOTHING_WRITTEN. */
#define SETUP_ERROR_NOT_COPIED "The file of data sources '%s' could not be copied to be rewritten"
#define SETUP_ERROR_NOT_ON_DISK "The new contents of the file of data sources '%s' could not be put on disk"
#define SETUP_ERROR_NOTHING_WRITTEN "; nothing was written."
#define SETUP_ERROR_NOT_WHOLE                                                                       \
    "The file of data sources '%s' could not be written whole (the disk may be full); it was left as it was."
#define SETUP_ERROR_NOT_WHOLE_IN_PLACE                                                              \
    "The file of data sources '%s' could not be written whole (the disk may be full); it was put back as it was."
#define SETUP_ERROR_NOT_WHOLE_NOR_RESTORED                                                          \
    "The file of data sources '%s' could not be written whole (the disk may be full), nor put back as it was."
#define SETUP_ERROR_CHANGED_MEANWHILE                                                               \
    "The file of data sources '%s' was changed by another program each time this request was about to replace "  \
    "it; nothing was written."
#define SETUP_ERROR_MODE_UNSEEN                                                                     \
    "The ODBC installer keeps its configuration locked while it runs the setup (unixODBC does so from "  \
    "2.3.13), and which odbc.ini this request is for could not be seen; nothing was written."
#define SETUP_ERROR_FAILED "The data source could not be set up."

/* Forgets what an earlier call recorded. */
void ClearSetupError(void);

/* Records a failure; a later one replaces it. The text is cut at 512 characters. */
void SetSetupError(DWORD fErrorCode, LPCSTR lpszText);

/* Records a failure whose text is `lpszFormat` with one %s argument. */
void SetSetupErrorFormat(DWORD fErrorCode, LPCSTR lpszFormat, LPCSTR lpszArgument);

/* Records a failure whose text is the string-table message `uStringId`, with one %s argument
 * (may be NULL), followed directly by `lpszTail` (may be NULL), as the library's boxes show it. */
void SetSetupErrorMessage(DWORD fErrorCode, UINT uStringId, LPCSTR lpszArgument, LPCSTR lpszTail);

/* Hands the failure recorded last to the installer (SQLPostInstallerError); a general error when
 * nothing was recorded, so that no FALSE goes out without a reason. */
void PostSetupError(void);

#endif
