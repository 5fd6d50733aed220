// Activation contexts: a library's own locale. On Win32 a library's C runtime is its own, and so
// is its locale; on Linux the C library's locale is the process's. A context holds a locale of
// the library's own, and activating it makes that the calling thread's locale (uselocale) until
// the matching deactivation puts the thread's previous one back: the process's locale, and any
// thread locale the caller chose, are never changed.
#include <windows.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace {

struct ActivationContext {
    locale_t locale;
};

std::mutex gContextsLock;
std::unordered_set<ActivationContext*>& Contexts() {
    static auto* contexts = new std::unordered_set<ActivationContext*>;  // outlives static destructors
    return *contexts;
}

bool IsContext(ActivationContext* context) {
    std::lock_guard lock(gContextsLock);
    return Contexts().count(context) != 0;
}

// What the user's environment names for the character rules, as setlocale(LC_CTYPE, "") reads it.
std::string_view UserCharacterLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

// The user's locale for what the library's text rules read: character classes, case and the
// multibyte encoding (LC_CTYPE). Nothing the library does reads another category (it formats
// no money, dates by name or decimals), so the others stay those of C and their files are never
// opened; a setting of another category that the system lacks cannot take the user's character
// rules away either. Where those rules are C's or POSIX's (plain ASCII), C.UTF-8's are taken
// instead, as Linux tools commonly do, so that text beyond ASCII is whole characters.
locale_t UserLocale() {
    const std::string_view name = UserCharacterLocaleName();
    locale_t locale = static_cast<locale_t>(0);
    if (name != "C" && name != "POSIX") locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // A locale the system does not have leaves C's rules, as setlocale does; then C.UTF-8's.
    if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

HANDLE WINAPI CreateActCtxA(PCACTCTXA pActCtx) {
    if (pActCtx == nullptr || pActCtx->cbSize < sizeof(ACTCTXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    locale_t locale = UserLocale();
    if (locale == static_cast<locale_t>(0)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    auto* context = new ActivationContext{locale};
    std::lock_guard lock(gContextsLock);
    Contexts().insert(context);
    SetLastError(ERROR_SUCCESS);
    return context;
}

void WINAPI ReleaseActCtx(HANDLE hActCtx) {
    auto* context = static_cast<ActivationContext*>(hActCtx);
    {
        std::lock_guard lock(gContextsLock);
        if (Contexts().erase(context) == 0) return;
    }
    freelocale(context->locale);
    delete context;
}

BOOL WINAPI ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie) {
    auto* context = static_cast<ActivationContext*>(hActCtx);
    if (lpCookie == nullptr || !IsContext(context)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The cookie is the thread's locale before, which may be the process's (LC_GLOBAL_LOCALE).
    *lpCookie = reinterpret_cast<ULONG_PTR>(uselocale(context->locale));
    return TRUE;
}

BOOL WINAPI DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie) {
    (void)dwFlags;
    if (ulCookie == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uselocale(reinterpret_cast<locale_t>(ulCookie));
    return TRUE;
}
