// Resources of a module: the string table for now (dialog templates come with the dialogs).
// A module registers its compiled table when it is loaded, so that LoadStringA can serve it by
// the module's handle without the module exporting anything.
#pragma once

#include <windows.h>

#include <cstddef>

namespace talwin {

struct StringResource {
    UINT id;
    const char* text;
};

struct ResourceTable {
    const StringResource* strings;
    std::size_t stringCount;
};

void RegisterModuleResources(HMODULE module, const ResourceTable* table);
void UnregisterModuleResources(HMODULE module);

// The handle of the loaded module that contains `address` (the module's own handle, as
// LoadLibraryA would return it), or null.
HMODULE ModuleFromAddress(const void* address);

}  // namespace talwin

// The resource table of the module being built, generated from its resource script by
// talwin_compile_resources; each module has its own, hidden from the others.
__attribute__((visibility("hidden"))) extern const talwin::ResourceTable gModuleResources;
