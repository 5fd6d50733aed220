// The entry point of a library built on the platform layer, called as Win32 calls a DLL's:
// with DLL_PROCESS_ATTACH when it is loaded and DLL_PROCESS_DETACH when it is unloaded. The
// library defines it; the layer's module entry (linked into the library) calls it.
#pragma once

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
