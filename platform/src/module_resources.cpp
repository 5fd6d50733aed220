/*
 * Keeps one resource table pointer per module handle and answers look-ups of strings and dialog
 * templates from it. Registration and removal change a shared map under a lock. A look-up holds
 * that lock only while it fetches the pointer and scans the table afterwards, so a table must stay
 * alive and unchanged until no look-up can still be using it. The handle is the key, so a module
 * has to register under the same value that callers later pass in; ModuleFromAddress gives a
 * module that value from an address inside it.
 */
#include "module_resources.h"

#include "loaded_modules.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <cstring>
#include <map>
#include <mutex>

namespace talwin {
namespace {

class ResourceRegistry {
public:
    void Register(HMODULE module, const ResourceTable* table) {
        std::lock_guard lock(mutex_);
        // The table is not copied, and a second registration under the same handle replaces the
        // first.
        tables_[module] = table;
    }
    void Unregister(HMODULE module) {
        std::lock_guard lock(mutex_);
        tables_.erase(module);
    }
    const ResourceTable* Find(HMODULE module) {
        std::lock_guard lock(mutex_);
        auto found = tables_.find(module);
        return found != tables_.end() ? found->second : nullptr;
    }

private:
    std::mutex mutex_;
    std::map<HMODULE, const ResourceTable*> tables_;
};

ResourceRegistry& Registry() {
    // Allocated once and not deleted, so the mutex and map still exist when a module unregisters
    // while static destructors are running.
    static ResourceRegistry* registry = new ResourceRegistry;  // used by modules' unload work
    return *registry;
}

}  // namespace

void RegisterModuleResources(HMODULE module, const ResourceTable* table) {
    // A null table is not stored, so a null from Find means that the module has no table.
    if (table == nullptr) UnregisterModuleResources(module);
    else Registry().Register(module, table);
}

void UnregisterModuleResources(HMODULE module) { Registry().Unregister(module); }

bool FindModuleString(HMODULE module, UINT id, std::string_view& text) {
    const ResourceTable* table = Registry().Find(module);
    if (table == nullptr || table->strings == nullptr) return false;
    const StringResource* end = table->strings + table->stringCount;
    const StringResource* found = std::find_if(table->strings, end, [id](const StringResource& s) { return s.id == id; });
    // The first entry with the id decides: if its text is null the string counts as missing, and
    // `text` keeps the value the caller had in it.
    if (found == end || found->text == nullptr) return false;
    text = found->text;
    return true;
}

namespace {

// A resource name as Win32 takes it: a number made into a pointer, "#number", or a name.
struct ResourceName {
    UINT id = 0;
    std::string name;  // upper case
};

// On success exactly one of `id` and `name` is set, and FindModuleDialog relies on that: an empty
// name means a search by number.
bool ParseResourceName(LPCSTR name, ResourceName& parsed) {
    if (IS_INTRESOURCE(name)) {
        parsed.id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
        return parsed.id != 0;
    }
    std::string_view text(name);
    if (!text.empty() && text.front() == '#') {
        UINT id = 0;
        for (char c : text.substr(1)) {
            // Testing `id` before it grows keeps the multiplication from overflowing. "#70000"
            // passes the loop and is refused by the range check below; a further digit is refused
            // here.
            if (c < '0' || c > '9' || id > 0xFFFF) return false;
            id = id * 10 + static_cast<UINT>(c - '0');
        }
        parsed.id = id;
        return id != 0 && id <= 0xFFFF;
    }
    for (char c : text) parsed.name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return !parsed.name.empty();
}

}  // namespace

const DialogResource* FindModuleDialog(HMODULE module, LPCSTR name) {
    ResourceName wanted;
    if (name == nullptr || !ParseResourceName(name, wanted)) return nullptr;
    const ResourceTable* table = Registry().Find(module);
    if (table == nullptr || table->dialogs == nullptr) return nullptr;
    for (std::size_t i = 0; i < table->dialogCount; ++i) {
        const DialogResource& dialog = table->dialogs[i];
        bool named = dialog.name != nullptr;
        // Only the wanted name was put in upper case, so names in the table must already be upper
        // case to match. An entry that has a name is not found by its number.
        if (wanted.name.empty() ? (!named && dialog.id == wanted.id) : (named && wanted.name == dialog.name))
            return &dialog;
    }
    return nullptr;
}

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr)
        return nullptr;
    link_map* programMap = nullptr;
    // The program is recognised by its link map and gets the handle that MainProgramModule
    // returns, so both ways of asking agree on the key.
    if (dlinfo(MainProgramModule(), RTLD_DI_LINKMAP, &programMap) == 0 && map == programMap)
        return MainProgramModule();
    if (info.dli_fname == nullptr || *info.dli_fname == '\0') return nullptr;
    // The handle LoadLibraryA would give for this module; the reference taken to learn it is
    // given back at once, so the module's lifetime is left as it was.
    void* handle = dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle;
}

}  // namespace talwin
