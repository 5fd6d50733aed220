/*
 * Keeps a library loaded through dlopen for the life of its owning object: Load opens it, a move
 * hands the handle on and empties the source, and the destructor closes it.
 */
#include "shared_library.h"

#include <dlfcn.h>

namespace kstr::clidr {

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    // Without this test a self-move would close the library and keep the closed handle.
    if (this != &other) {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary SharedLibrary::Load(const std::string& path, std::string& error) {
    // Clears any earlier error, so that the reason read below belongs to this load.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "the file cannot be loaded";
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::OwnHandle() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&SharedLibrary::OwnHandle), &self) == 0 || self.dli_fname == nullptr)
        return nullptr;
    // RTLD_NOLOAD finds the library without loading it, but still counts a reference.
    void* handle = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    // The library is loaded already: this takes no reference that outlives the answer.
    if (handle != nullptr) dlclose(handle);
    return handle;
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace kstr::clidr
