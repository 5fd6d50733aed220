// Loading an engine component, as the setup library's loader does. Windows looks for a DLL
// named without a folder in the program's folder, the system folders and the PATH, never in the
// folder of the DLL that asks, and resolves a DLL's own imports the same way: support/
// engine_modules.cpp looks beside TALSETUP.DLL first, as the Linux platform layer looks in the
// component folder.
#pragma once

#include <windows.h>

#include <string>

namespace talwin {

// A component named without a folder ("talsvcmg.dll") is the file of that name beside
// TALSETUP.DLL when there is one, else whatever the system's search finds. One named by its full
// path is that file. Either way its own imports are looked for in its folder first.
HMODULE LoadEngineModule(LPCSTR lpszFile);

// The folder of TALSETUP.DLL, with its last backslash; empty when it cannot be told.
std::string SetupLibraryFolder();

}  // namespace talwin
