// wsprintfA: the Win32 formatter, with its own small set of conversions and its limit of
// 1024 characters of output (the NUL included).
#include <windows.h>

#include <talwin/text.h>

#include <climits>
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Format walks the format string once, copying plain characters and parsing each conversion into
// flags, width, precision and type. Numbers pass through Digits and EmitNumber, text and
// characters go straight to Emit, and Emit alone applies the width. wvsprintfA then cuts the built
// string to the limit and copies it to the caller's buffer, and wsprintfA only wraps it for
// variable arguments. The arguments must match the conversions in order and type, since nothing
// can check them.
constexpr size_t kOutputLimit = 1024;

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    bool alternate = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
};

void Pad(std::string& out, size_t count, char fill) { out.append(count, fill); }

// The prefix is a sign or "0x" and counts towards the width. Zeros go between prefix and body,
// spaces outside both: -42 in width 6 gives "-00042" with zeroPad, otherwise "   -42". Left
// alignment wins over zero padding, and a body wider than the width is never cut.
void Emit(std::string& out, const Conversion& conversion, std::string_view body, std::string_view prefix = {}) {
    size_t length = prefix.size() + body.size();
    size_t padding = conversion.width > length ? conversion.width - length : 0;
    if (conversion.leftAlign) {
        out.append(prefix).append(body);
        Pad(out, padding, ' ');
    } else if (conversion.zeroPad) {
        out.append(prefix);
        Pad(out, padding, '0');
        out.append(body);
    } else {
        Pad(out, padding, ' ');
        out.append(prefix).append(body);
    }
}

std::string Digits(unsigned long long value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The body runs at least once, so zero gives "0" and not an empty string.
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

// Precision on a number is the least count of digits, as in C.
void EmitNumber(std::string& out, Conversion conversion, std::string digits, std::string_view sign) {
    if (conversion.hasPrecision) {
        if (digits.size() < conversion.precision) digits.insert(0, conversion.precision - digits.size(), '0');
        // A precision switches zero padding off, so the width is filled with spaces: "%08.3d" with
        // 5 makes the digits "005" and then puts five spaces before them.
        conversion.zeroPad = false;
    }
    Emit(out, conversion, digits, sign);
}

// Moves the caller's pointer past all the digits but stops adding them up once the value reaches
// 1024, so a long run cannot overflow: "99999" yields 9999. With no digit present it returns 0 and
// p stays put.
size_t ReadNumber(const char*& p) {
    size_t value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < kOutputLimit) value = value * 10 + static_cast<size_t>(*p - '0');
        ++p;
    }
    return value;
}

std::string Format(const char* format, va_list args) {
    std::string out;
    // The size is tested between steps only, so one wide conversion can carry the text past the
    // limit; wvsprintfA does the exact cut.
    for (const char* p = format; *p != '\0' && out.size() < kOutputLimit; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        ++p;
        Conversion conversion;
        // Flags may come in any order and repeat. Zeros here are flags, so in "%05d" the 0 sets
        // zeroPad and the width read next is 5.
        for (;; ++p) {
            if (*p == '-') conversion.leftAlign = true;
            else if (*p == '0') conversion.zeroPad = true;
            else if (*p == '#') conversion.alternate = true;
            else break;
        }
        conversion.width = ReadNumber(p);
        if (*p == '.') {
            ++p;
            conversion.hasPrecision = true;
            conversion.precision = ReadNumber(p);
        }
        // A Win32 long is 32 bits, so "%ld" reads the same 32-bit value as "%d" (on x86-64 a
        // 64-bit argument takes the same slot and gives its low half).
        if (*p == 'l' || *p == 'h') ++p;
        switch (*p) {
        case 'd':
        case 'i': {
            long long value = va_arg(args, int);
            // Negating in unsigned 64-bit arithmetic also holds for the lowest int: -2147483648
            // gives 2147483648.
            unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
            EmitNumber(out, conversion, Digits(magnitude, 10, false), value < 0 ? "-" : "");
            break;
        }
        case 'u': EmitNumber(out, conversion, Digits(va_arg(args, unsigned), 10, false), ""); break;
        case 'x':
        case 'X': {
            unsigned value = va_arg(args, unsigned);
            bool upper = *p == 'X';
            std::string_view prefix = conversion.alternate && value != 0 ? (upper ? "0X" : "0x") : "";
            EmitNumber(out, conversion, Digits(value, 16, upper), prefix);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            Emit(out, conversion, std::string_view(&c, 1));
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (text == nullptr) text = "(null)";
            // Enough bytes beyond the limit to see whether the character at the limit is whole.
            size_t limit = (conversion.hasPrecision ? conversion.precision : kOutputLimit) + MB_LEN_MAX;
            // strnlen stops at the limit, so with a precision the text needs no NUL within the
            // bytes examined.
            std::string_view body(text, strnlen(text, limit));
            if (conversion.hasPrecision) body = body.substr(0, talwin::TextFitLength(body, conversion.precision));
            // Strings are padded with spaces even when the format has a 0 flag.
            conversion.zeroPad = false;
            Emit(out, conversion, body);
            break;
        }
        // Stepping back lets the loop's ++p land on the NUL again and end; otherwise the scan
        // would run past the end of the format.
        case '\0': --p; break;  // a lone '%' at the end
        default: out.push_back(*p); break;  // "%%" and anything unknown: the character itself
        }
    }
    return out;
}

}  // namespace

// No buffer size is passed, so lpOut must have room for the result, up to 1024 bytes with the NUL.
// The return value leaves the NUL out.
int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) {
    if (lpOut == nullptr) return 0;
    if (lpFmt == nullptr) {
        *lpOut = '\0';
        return 0;
    }
    va_list args;
    // Format reads from a copy, which leaves the caller's own list where it was.
    va_copy(args, arglist);
    std::string text = Format(lpFmt, args);
    va_end(args);
    size_t length = talwin::TextFitLength(text, kOutputLimit - 1);
    std::memcpy(lpOut, text.data(), length);
    lpOut[length] = '\0';
    return static_cast<int>(length);
}

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
    va_list args;
    va_start(args, lpFmt);
    int length = wvsprintfA(lpOut, lpFmt, args);
    va_end(args);
    return length;
}
