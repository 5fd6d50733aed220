// The resource tables that modules registered, by module handle.
#pragma once

#include <talwin/resources.h>

#include <string_view>

// The layer's own: never exported from libtalwin32.so.
#pragma GCC visibility push(hidden)
namespace talwin {

// The text of string `id` of `module`; false when the module has no table or not that string.
bool FindModuleString(HMODULE module, UINT id, std::string_view& text);

// The dialog template `name` of `module` (MAKEINTRESOURCE(id), "#id" or a name in any case), or null.
const DialogResource* FindModuleDialog(HMODULE module, LPCSTR name);

}  // namespace talwin
#pragma GCC visibility pop
