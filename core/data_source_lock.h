/* The library's own callers take turns on the odbc.ini that the installer is about to change.
 * The installer takes no lock and reads and rewrites the whole file for each of its calls, so
 * two processes that interleave their calls lose each other's changes, and sections neither of
 * them touched. Each add, configure, rename or remove holds this lock from its first read of the
 * file to its last write. The lock is on the file itself, so nothing is left beside it.
 *
 * Under the lock the request works on a copy of the file, which replaces the file whole (on disk
 * first) when the lock is given back: killed at any instant, or on a power loss, a request leaves
 * the file as it was before or as it is after, never between. Nothing is ever rolled back, so a
 * change that another program made to the file after such a crash stays. */
#ifndef TALSETUP_DATA_SOURCE_LOCK_H
#define TALSETUP_DATA_SOURCE_LOCK_H

#include <windows.h>

/* Waits for the lock on the file the installer writes now and keeps its handle in *phLock
 * (INVALID_HANDLE_VALUE when there is no file to lock: the installer cannot name it, or a
 * system file that is missing, which the installer itself refuses to write). FALSE, with the
 * failure recorded, when the file is there and cannot be locked. */
BOOL LockDataSources(HANDLE *phLock);

/* Puts what the request wrote in the file's place and gives the lock back. FALSE, with the
 * failure recorded, when the file could not be replaced: then nothing of the request is there. */
BOOL UnlockDataSources(HANDLE hLock);

#endif
