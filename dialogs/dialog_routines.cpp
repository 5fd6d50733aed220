#include "dialogs/dialog_routines.h"

#include "core/config_dsn.h"
#include "core/message_box.h"
#include "core/text.h"
#include "resources/resource.h"

#include <ctl3d.h>

#include <string.h>

AttrSlot *Slot(int nKey)
{
    return &gpAttributes->slot[nKey];
}

int ShowMessage(HWND hDlg, LPCSTR lpszText, UINT uFlags)
{
    char szCaption[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, IDS_SETUP_CAPTION, szCaption, sizeof(szCaption));
    return SetupMessageBox(hDlg, lpszText, szCaption, uFlags);
}

int ShowStringMessage(HWND hDlg, UINT uStringId, UINT uFlags)
{
    return ShowCaptionedMessage(hDlg, uStringId, IDS_SETUP_CAPTION, uFlags);
}

int ShowCaptionedMessage(HWND hDlg, UINT uStringId, UINT uCaptionId, UINT uFlags)
{
    char szText[ATTR_VALUE_SIZE];
    char szCaption[ATTR_VALUE_SIZE];
    LoadStringA(ghInstance, uStringId, szText, sizeof(szText));
    LoadStringA(ghInstance, uCaptionId, szCaption, sizeof(szCaption));
    return SetupMessageBox(hDlg, szText, szCaption, uFlags);
}

int ShowStatusMessage(HWND hDlg, UINT uSentenceId, WORD wStatus, UINT uFlags)
{
    char szStatus[STATUS_TEXT_BUFFER_SIZE];
    char szMessage[ATTR_VALUE_SIZE];

    GetEngineStatusText(wStatus, szStatus);
    ComposeStatusMessage(uSentenceId, szStatus, szMessage);
    return ShowMessage(hDlg, szMessage, uFlags);
}

BOOL HandleFrameMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR *pnResult)
{
    switch (uMsg) {
    case WM_SETTEXT:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, Ctl3dDlgFramePaint(hDlg, uMsg, wParam, lParam));
        *pnResult = TRUE;
        return TRUE;
    case WM_SYSCOLORCHANGE:
        *pnResult = Ctl3dColorChange();
        return TRUE;
    default:
        return FALSE;
    }
}

/* Centres the dialog over its parent, kept on the desktop: an edge that would leave the
 * desktop is moved onto it, the left and top edges first. A dialog without a parent window of
 * its own is centred on the desktop. */
void CenterDialog(HWND hDlg)
{
    RECT rcParent, rcDialog, rcDesktop;
    HWND hParent = GetParent(hDlg);
    int nWidth, nHeight, x, y;

    GetWindowRect(GetDesktopWindow(), &rcDesktop);
    if (hParent == NULL || !GetWindowRect(hParent, &rcParent))
        rcParent = rcDesktop;
    if (!GetWindowRect(hDlg, &rcDialog))
        return;

    nWidth = rcDialog.right - rcDialog.left;
    nHeight = rcDialog.bottom - rcDialog.top;
    x = rcParent.left + ((rcParent.right - rcParent.left) - nWidth) / 2;
    y = rcParent.top + ((rcParent.bottom - rcParent.top) - nHeight) / 2;

    if (x < rcDesktop.left)
        x = rcDesktop.left;
    else if (x + nWidth > rcDesktop.right)
        x = rcDesktop.right - nWidth;
    if (y < rcDesktop.top)
        y = rcDesktop.top;
    else if (y + nHeight > rcDesktop.bottom)
        y = rcDesktop.bottom - nHeight;

    MoveWindow(hDlg, x, y, nWidth, nHeight, TRUE);
}

/* Ends the text before its trailing carriage returns, line feeds, tabs and blanks. Looks at no
 * byte beyond cbSize; a text that fills its buffer without a NUL is ended at its last byte. */
LPSTR TrimTrailingWhitespace(LPSTR lpszText, size_t cbSize)
{
    size_t cbText;

    if (lpszText == NULL || cbSize == 0)
        return lpszText;
    cbText = strnlen(lpszText, cbSize);
    if (cbText == cbSize)
        cbText--;
    while (cbText > 0) {
        char ch = lpszText[cbText - 1];
        if (ch != '\r' && ch != '\n' && ch != '\t' && ch != ' ')
            break;
        cbText--;
    }
    lpszText[cbText] = '\0';
    return lpszText;
}
