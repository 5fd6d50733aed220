/* Whether this user may write the data-source file that a request is about to change. A user
 * without the right is told so before anything is asked or written; and a write that the
 * installer makes and fails later is told with the same reason, never taken for success or for
 * a refused name. */
#ifndef TALSETUP_DATA_SOURCE_RIGHTS_H
#define TALSETUP_DATA_SOURCE_RIGHTS_H

#include <windows.h>

/* TRUE when this user may write the request's file, or make it in its folder, or when that
 * cannot be known here (the installer names no file). FALSE, with the refusal recorded and, with
 * a window, shown, when the file or its folder may not be written. Leaves nothing behind. */
BOOL CheckDataSourceFileRights(HWND hwndOwner);

/* TRUE, with the refusal recorded, when this user may not write the request's file (or make it). */
BOOL RecordDataSourceFileDenied(void);

/* Records why a write of the installer failed: that this user may not write the file (or make it),
 * when so, else that the file could not be written. */
void ReportDataSourceWriteFailure(void);

#endif
