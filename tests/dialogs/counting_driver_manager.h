// A Driver Manager for the connection test's tests: a shared library named as the system's
// (libodbc.so.2), found first by the dynamic linker through the test binary's run path, that
// hands each of the seven calls the connection test makes to the system's Driver Manager. It
// counts the handles that Driver Manager allocates, notes what it was asked, and can be told
// to refuse the next allocation of an environment or a connection.
#pragma once

extern "C" {

// Environments and connections allocated through it and not freed yet.
int CountingDmLiveHandles();
// The next SQLAllocEnv (handleType SQL_HANDLE_ENV) or SQLAllocConnect (SQL_HANDLE_DBC) fails
// with SQL_ERROR and a null handle, without asking the system's Driver Manager.
void CountingDmFailNextAllocation(int handleType);
// The completion mode of the last SQLDriverConnect, -1 before any.
int CountingDmLastCompletion();
// The message buffer sizes of the SQLError calls so far, oldest first, as many as fit.
int CountingDmErrorBufferSizes(int* sizes, int capacity);
// Forgets the failures asked for, the completion mode and the buffer sizes (not the count).
void CountingDmResetNotes();
// Whether this library, and not the system's Driver Manager, answers the process's calls.
int CountingDmIsInPlace();
}
