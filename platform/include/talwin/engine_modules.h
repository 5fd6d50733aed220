// Loading an engine component, as the setup library's loader does: on Linux the layer's
// LoadLibraryA already finds a component named without a folder in the component folder
// (KSTR_COMPONENT_DIR, else the folder the library is installed in), so this is that call. The
// Windows build answers it in windows/support/engine_modules.cpp, where the system's search
// would not look beside the library.
#pragma once

#include <windows.h>

namespace talwin {

HMODULE LoadEngineModule(LPCSTR lpszFile);

}  // namespace talwin
