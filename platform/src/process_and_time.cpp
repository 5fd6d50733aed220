// The calling process's identifier, and the time of day.
#include <windows.h>

#include "file_time.h"

#include <time.h>
#include <unistd.h>

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    *lpSystemTimeAsFileTime = talwin::ToFileTime(now);
}
