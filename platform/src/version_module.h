// "version.dll" is built into the layer: a module handle of our own whose three functions are
// the layer's GetFileVersionInfoSizeA, GetFileVersionInfoA and VerQueryValueA.
#pragma once

#include <windows.h>

#include <string_view>

namespace talwin {

HMODULE VersionModule();
bool IsVersionModule(HMODULE module);
FARPROC VersionModuleProc(std::string_view name);

}  // namespace talwin
