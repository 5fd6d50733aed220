// The locale the terminal front end reads the library's text and the terminal's keys in: the
// user's LC_CTYPE, or C.UTF-8 where that is C or POSIX, as for the library itself. It is put in
// place for the calling thread only (uselocale), never for the process.
#pragma once

#include <locale.h>

namespace talterm {

locale_t FrontEndLocale();

// True when the front end's locale encodes text as UTF-8 (box drawing, arrows and bullets may
// then be drawn as such).
bool LocaleIsUtf8();

class LocaleScope {
public:
    LocaleScope() : previous_(uselocale(FrontEndLocale())) {}
    ~LocaleScope() { uselocale(previous_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace talterm
