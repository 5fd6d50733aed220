/* The library's own callers take turns on the odbc.ini that the installer is about to change.
 * The installer takes no lock and reads and rewrites the whole file for each of its calls, so
 * two processes that interleave their calls lose each other's changes, and sections neither of
 * them touched. Each add, configure, rename or remove holds this lock from its first read of the
 * file to its last write. The lock is on the file's folder (behind any link), which nobody
 * replaces: an editor that saves the file by a rename puts a new file under the name, and a lock
 * on the file would then be on a file nobody reads. Anyone who may read the folder may lock it, so
 * a user who may write the file and not the folder takes turns too; nothing is left beside it.
 *
 * Under the lock the request works on a copy of the file, which replaces the file whole (on disk
 * first) when the lock is given back: killed at any instant, or on a power loss, a request leaves
 * the file as it was before or as it is after, never between. The copy takes the file's place only
 * when it holds everything the file held, changed as the request asked (a full disk cuts it
 * short), and only when the file is still the one it was copied from: a change another program
 * made meanwhile is never written over; the request is then made again on the new file. Where the
 * copy cannot take the file's place as it was (a folder that takes no new file, a file of more
 * than one name, an owner or rights the copy cannot be given) the installer writes the file in
 * place, as it always does, and the file is checked whole afterwards, and put back if it is not. */
#ifndef TALSETUP_DATA_SOURCE_LOCK_H
#define TALSETUP_DATA_SOURCE_LOCK_H

#include <windows.h>

/* Waits for the lock on the file the installer writes now and keeps its handle in *phLock
 * (INVALID_HANDLE_VALUE when there is no file to lock: the installer cannot name it, or a
 * system file that is missing, which the installer itself refuses to write). FALSE, with the
 * failure recorded, when the file is there and cannot be locked or copied. */
BOOL LockDataSources(HANDLE *phLock);

/* Gives the lock back. A request that is done (fRequestDone) has what it wrote put in the file's
 * place: FALSE, with the failure recorded, when the file could not be replaced, and then nothing
 * of the request is there. A request that failed has nothing of it kept, whatever the installer
 * wrote before the failure, and FALSE is returned, its own failure standing. */
BOOL UnlockDataSources(HANDLE hLock, BOOL fRequestDone);

/* TRUE once after an UnlockDataSources that wrote nothing because another program changed the
 * file while the request ran, when the request is to be made again (from its lock on); FALSE
 * when it was not so or the request has had its turns. */
BOOL DataSourcesChangedMeanwhile(void);

#endif
