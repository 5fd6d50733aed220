// Translation of a C library error into the Win32 error code that a caller of the layer tests.
#pragma once

#include <windows.h>

#include <string_view>

// The layer's own: never exported from libtalwin32.so.
#pragma GCC visibility push(hidden)
namespace talwin {

// `path` is the Linux path the failed call was about (may be empty): a missing file whose
// folder is missing too is ERROR_PATH_NOT_FOUND, as on Win32.
DWORD Win32ErrorFromErrno(int error, std::string_view path = {});

// Sets the thread's last error from `error` and returns it.
DWORD SetLastErrorFromErrno(int error, std::string_view path = {});

}  // namespace talwin
#pragma GCC visibility pop
