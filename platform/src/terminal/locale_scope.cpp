#include "locale_scope.h"

#include <langinfo.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace talterm {
namespace {

// LC_ALL, then LC_CTYPE, then LANG, as setlocale would read them.
std::string UserCtypeName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

locale_t MakeFrontEndLocale() {
    std::string name = UserCtypeName();
    locale_t locale = nullptr;
    if (name != "C" && name != "POSIX") locale = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
    if (locale == nullptr) locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (locale == nullptr) locale = newlocale(LC_CTYPE_MASK, "C", nullptr);
    return locale;
}

}  // namespace

locale_t FrontEndLocale() {
    // Made once and kept: a thread may be using it when the process ends.
    static locale_t locale = MakeFrontEndLocale();
    return locale;
}

bool LocaleIsUtf8() {
    static bool utf8 = [] {
        const char* codeset = nl_langinfo_l(CODESET, FrontEndLocale());
        return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }();
    return utf8;
}

}  // namespace talterm
