/*
 * Maps two Win32 calls onto the host: a sequentially consistent exchange that returns the old
 * value, and a blocking sleep.
 */
#include <windows.h>

#include <chrono>
#include <thread>

LONG WINAPI InterlockedExchange(LONG volatile* Target, LONG Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) std::this_thread::yield();  // the rest of the time slice
    else std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
