// Resources of a module: its string table and its dialog templates, compiled from its resource
// script. A module registers its compiled table when it is loaded, so that LoadStringA and
// DialogBoxParamA can serve it by the module's handle without the module exporting anything.
#pragma once

#include <windows.h>

#include <cstddef>

namespace talwin {

struct StringResource {
    UINT id;
    const char* text;
};

// One control of a dialog template, as the template holds it: the class as the script names it
// ("BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX" for the predefined ones, upper case), the
// whole style (the statement's default styles, WS_CHILD and WS_VISIBLE included) and the
// rectangle in dialog units relative to the dialog's client area.
struct DialogControlResource {
    DWORD id;            // a classic template keeps 16 bits (-1 is 65535), an extended one 32
    const char* className;
    const char* text;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    DWORD helpId;        // extended templates only
};

struct DialogResource {
    UINT id;                 // numeric template id; 0 when the template has a name
    const char* name;        // the template's name, upper case, or null
    bool extended;           // DIALOGEX
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;      // dialog units: the window's place relative to its owner, the client size
    const char* title;
    const char* fontName;    // null without FONT
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    DWORD helpId;
    const DialogControlResource* controls;   // in template order, which is the tab order
    std::size_t controlCount;
};

struct ResourceTable {
    const StringResource* strings;
    std::size_t stringCount;
    const DialogResource* dialogs;
    std::size_t dialogCount;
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
