/* The library's own callers take turns on the odbc.ini that the installer is about to change.
 * The installer takes no lock and reads and rewrites the whole file for each of its calls, so
 * two processes that interleave their calls lose each other's changes, and sections neither of
 * them touched. Each add, configure, rename or remove holds this lock from its first read of the
 * file to its last write. The lock is on the file itself, so nothing is left beside it. */
#ifndef TALSETUP_DATA_SOURCE_LOCK_H
#define TALSETUP_DATA_SOURCE_LOCK_H

#include <windows.h>

/* Waits for the lock on the file the installer writes now and keeps its handle in *phLock
 * (INVALID_HANDLE_VALUE when there is no file to lock: the installer cannot name it, or a
 * system file that is missing, which the installer itself refuses to write). FALSE, with the
 * failure recorded, when the file is there and cannot be locked. */
BOOL LockDataSources(HANDLE *phLock);

void UnlockDataSources(HANDLE hLock);

#endif
