#include "version_module.h"

#include <array>

namespace talwin {
namespace {

// Its address is the handle; nothing ever reads through it.
constinit char gVersionModuleTag = 0;

struct VersionExport {
    std::string_view name;
    FARPROC address;
};

// By way of void(*)(), the type that stands for "any function", as GetProcAddress's callers
// cast back.
FARPROC AsProc(auto* function) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function)); }

}  // namespace

HMODULE VersionModule() { return &gVersionModuleTag; }

bool IsVersionModule(HMODULE module) { return module == VersionModule(); }

FARPROC VersionModuleProc(std::string_view name) {
    const std::array exports{
        VersionExport{"GetFileVersionInfoSizeA", AsProc(&GetFileVersionInfoSizeA)},
        VersionExport{"GetFileVersionInfoA", AsProc(&GetFileVersionInfoA)},
        VersionExport{"VerQueryValueA", AsProc(&VerQueryValueA)},
    };
    for (const auto& entry : exports)
        if (entry.name == name) return entry.address;
    return nullptr;
}

}  // namespace talwin
