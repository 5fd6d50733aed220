// The library's entry point on Linux: when the shared library is loaded, its resources are
// registered under its own module handle and its DllMain gets DLL_PROCESS_ATTACH; when it is
// unloaded (or the process ends), DLL_PROCESS_DETACH, then the resources go.
#include <talwin/module_entry.h>
#include <talwin/resources.h>

#include <cstdlib>

namespace {

HMODULE gOwnModule = nullptr;

void DetachModule() {
    DllMain(gOwnModule, DLL_PROCESS_DETACH, nullptr);
    talwin::UnregisterModuleResources(gOwnModule);
}

// Linked last into the library, this runs after the library's other initialisers. The detach
// work is registered from here rather than as a destructor, so that it runs before the
// destructors of everything constructed so far, both at unload and at process exit.
__attribute__((constructor)) void AttachModule() {
    gOwnModule = talwin::ModuleFromAddress(&gOwnModule);
    talwin::RegisterModuleResources(gOwnModule, &gModuleResources);
    DllMain(gOwnModule, DLL_PROCESS_ATTACH, nullptr);
    std::atexit(DetachModule);
}

}  // namespace
