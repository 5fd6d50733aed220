// File times as Win32 gives them.
#pragma once

#include <windows.h>

#include <time.h>

#pragma GCC visibility push(hidden)
namespace talwin {

// Win32 counts 100-nanosecond steps from 1601; Linux counts seconds from 1970.
inline FILETIME ToFileTime(const struct timespec& time) {
    constexpr unsigned long long kSecondsFrom1601To1970 = 11644473600ULL;
    unsigned long long ticks = 0;
    if (time.tv_sec >= 0)
        ticks = (static_cast<unsigned long long>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ULL +
                static_cast<unsigned long long>(time.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace talwin
#pragma GCC visibility pop
