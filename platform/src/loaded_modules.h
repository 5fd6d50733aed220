// What the layer knows about module handles: a handle is the dynamic loader's handle of a
// loaded object, or the layer's own "version.dll". A handle that is neither is never used.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The layer's own: never exported from libtalwin32.so.
#pragma GCC visibility push(hidden)
namespace talwin {

// The handle of the program itself, as dlopen(nullptr) gives it.
HMODULE MainProgramModule();

// True when `module` is the handle of an object that is loaded now.
bool IsLoadedModule(HMODULE module);

// The full path of the loaded object behind `module` (the program for the main handle).
std::optional<std::string> LoadedModulePath(HMODULE module);

// The path of the program's executable file.
std::string ExecutablePath();

}  // namespace talwin
#pragma GCC visibility pop
