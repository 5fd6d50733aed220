/* Every message box of the library goes through SetupMessageBox, which knows whether the request
 * may show one. A ConfigDSN request without a parent window is silent: ODBC's contract is that it
 * shows no dialog, ever, and a box would stop a scripted installation until someone clicked it.
 * What such a box would have said reaches the caller as the installer error that the failing
 * step records (core/setup_error.h). On Linux the platform layer's MessageBoxA behaves so when no
 * front end is current; on Windows the system's MessageBoxA always shows its box, hence this one
 * place. Outside a request (a part of the library called on its own) the system decides, as it
 * does for any program.
 *
 * Kept in this header (the state an inline variable) so that every part that shows a box, the
 * loader and the installer binding included, has it without linking another. */
#ifndef TALSETUP_MESSAGE_BOX_H
#define TALSETUP_MESSAGE_BOX_H

#include <windows.h>

/* Who the boxes of the current request are for. */
#define BOXES_OUTSIDE_REQUEST 0
#define BOXES_SILENT 1
#define BOXES_SHOWN 2

inline int gnRequestBoxes = BOXES_OUTSIDE_REQUEST;

/* Sets who the boxes are for until the next call; returns the setting it replaces, for the
 * caller to put back. */
inline int SetRequestBoxes(int nBoxes)
{
    int nPrevious = gnRequestBoxes;
    gnRequestBoxes = nBoxes;
    return nPrevious;
}

/* MessageBoxA, but in a silent request no box is shown: a box that only informs answers IDOK, as
 * if read; one that asks a question answers 0 (ERROR_NOT_SUPPORTED), as a box that cannot be
 * shown does, so that nothing is ever decided for a user who was not asked. */
inline int SetupMessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT uType)
{
    if (gnRequestBoxes == BOXES_SILENT) {
        if ((uType & MB_TYPEMASK) != MB_OK) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        return IDOK;
    }
    return MessageBoxA(hwndOwner, lpszText, lpszCaption, uType);
}

#endif
