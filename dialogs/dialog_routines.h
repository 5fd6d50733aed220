/* The small routines every dialog of the library shares: the attribute slots, the cursor, the
 * message boxes under the setup caption, and the dialogs' placement and text trimming. */
#ifndef TALSETUP_DIALOG_ROUTINES_H
#define TALSETUP_DIALOG_ROUTINES_H

#include <windows.h>

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/status_message.h"

/* The help file of every dialog's Help button and F1. */
#define HELP_FILE "Talsetup.hlp"

/* The slot of the attribute record for this key. */
AttrSlot *Slot(int nKey);

/* A message box under the setup caption; the user's answer. */
int ShowMessage(HWND hDlg, LPCSTR lpszText, UINT uFlags);
/* The same, with the text of a string resource. */
int ShowStringMessage(HWND hDlg, UINT uStringId, UINT uFlags);
/* A message box of a string resource under a caption of its own; the user's answer. */
int ShowCaptionedMessage(HWND hDlg, UINT uStringId, UINT uCaptionId, UINT uFlags);

/* The 3D look's frame and colour messages. TRUE, with the dialog procedure's result, for one of
 * them; FALSE for any other message. */
BOOL HandleFrameMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR *pnResult);

/* ComposeStatusMessage's message, for this status, in a message box under the setup caption; the user's answer. */
int ShowStatusMessage(HWND hDlg, UINT uSentenceId, WORD wStatus, UINT uFlags);

void CenterDialog(HWND hDlg);
LPSTR TrimTrailingWhitespace(LPSTR lpszText, size_t cbSize);

#endif
