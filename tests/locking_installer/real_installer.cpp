#include "real_installer.h"

#include <cstdio>
#include <cstdlib>

namespace lockinst {
namespace {

thread_local int forwardingDepth = 0;

// Private to this library, so that the real functions and ours never stand in for each other
// through the process's global scope. The sanitizer runtime refuses RTLD_DEEPBIND; there the
// real library's calls into its own exported functions reach ours and are passed back.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPrivateBinding = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kPrivateBinding = 0;
#else
constexpr int kPrivateBinding = RTLD_DEEPBIND;
#endif
#else
constexpr int kPrivateBinding = RTLD_DEEPBIND;
#endif

void* RealLibrary() {
    static void* const library = [] {
        void* handle = dlopen(LOCKINST_REAL_ODBCINST, RTLD_NOW | RTLD_LOCAL | kPrivateBinding);
        if (handle == nullptr) {
            std::fprintf(stderr, "locking installer: cannot load %s: %s\n", LOCKINST_REAL_ODBCINST, dlerror());
            std::abort();
        }
        return handle;
    }();
    return library;
}

}  // namespace

void* RealSymbol(const char* name) { return dlsym(RealLibrary(), name); }

bool InsideRealInstaller() { return forwardingDepth > 0; }

ForwardingScope::ForwardingScope() { ++forwardingDepth; }
ForwardingScope::~ForwardingScope() { --forwardingDepth; }

}  // namespace lockinst
