// "version.dll" is built into the layer: a module handle of our own whose three functions are
// the layer's GetFileVersionInfoSizeA, GetFileVersionInfoA and VerQueryValueA.
#pragma once

#include <windows.h>

#include <string_view>

// The layer's own: never exported from libtalwin32.so.
#pragma GCC visibility push(hidden)
namespace talwin {

HMODULE VersionModule();
bool IsVersionModule(HMODULE module);
FARPROC VersionModuleProc(std::string_view name);

}  // namespace talwin
#pragma GCC visibility pop
