#include <talwin/text.h>

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>

namespace talwin {

size_t TextFitLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        // Even a text that fits may end in a broken character, which is not ours to fix.
        return text.size();
    }
    std::mbstate_t state{};
    size_t fitted = 0;
    while (fitted < text.size()) {
        size_t length = std::mbrlen(text.data() + fitted, text.size() - fitted, &state);
        if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
            // An invalid byte stands alone; an incomplete one at the end is cut anyway below.
            state = std::mbstate_t{};
            length = length == static_cast<size_t>(-2) ? text.size() - fitted + 1 : 1;
        }
        if (fitted + length > maxBytes) break;
        fitted += length;
    }
    return fitted;
}

}  // namespace talwin

extern "C" size_t TextFitLength(const char* text, size_t maxBytes) {
    if (text == nullptr) return 0;
    return talwin::TextFitLength(std::string_view(text, strnlen(text, maxBytes + 1)), maxBytes);
}

extern "C" size_t CutTextToFit(char* text, size_t maxBytes) {
    size_t length = TextFitLength(text, maxBytes);
    if (text != nullptr) text[length] = '\0';
    return length;
}

extern "C" size_t CopyTextToFit(char* dest, size_t destSize, const char* source) {
    if (dest == nullptr || destSize == 0) return 0;
    size_t length = TextFitLength(source, destSize - 1);
    if (length > 0) std::memmove(dest, source, length);
    dest[length] = '\0';
    return length;
}

// The next character of the calling thread's locale (the library's own within its calls): a
// byte that starts no valid character is one of its own, and an incomplete character at the
// end runs to the NUL. At the NUL the NUL itself.
extern "C" LPSTR WINAPI CharNextA(LPCSTR lpsz) {
    if (lpsz == nullptr || *lpsz == '\0') return const_cast<LPSTR>(lpsz);
    const size_t available = strnlen(lpsz, MB_LEN_MAX);
    std::mbstate_t state{};
    const size_t length = std::mbrlen(lpsz, available, &state);
    if (length == static_cast<size_t>(-2)) return const_cast<LPSTR>(lpsz + available);
    if (length == static_cast<size_t>(-1) || length == 0) return const_cast<LPSTR>(lpsz + 1);
    return const_cast<LPSTR>(lpsz + length);
}
