// The machine's own installer library, loaded privately by the locking installer, which hands
// each call on to it. Calls that the real library makes into its own exported functions come
// back through the locking installer's (where the loader lets them): they are told apart and
// passed straight on.
#pragma once

#include <dlfcn.h>

#include <type_traits>

namespace lockinst {

// The real library's function of this name; null when this release has none.
void* RealSymbol(const char* name);

// True while the calling thread is inside a call handed on to the real library.
bool InsideRealInstaller();

class ForwardingScope {
public:
    ForwardingScope();
    ~ForwardingScope();
    ForwardingScope(const ForwardingScope&) = delete;
    ForwardingScope& operator=(const ForwardingScope&) = delete;
};

// Hands a call of `ours` on to the real library's function of the same name and type. A
// function this release lacks answers as failing: 0, FALSE or a null pointer.
template <typename Result, typename... Parameters, typename... Arguments>
Result Forward(Result (*ours)(Parameters...), const char* name, Arguments... arguments) {
    auto real = reinterpret_cast<decltype(ours)>(RealSymbol(name));
    if (real == nullptr || real == ours) {
        if constexpr (std::is_void_v<Result>) return;
        else return Result{};
    }
    ForwardingScope scope;
    return real(arguments...);
}

}  // namespace lockinst
