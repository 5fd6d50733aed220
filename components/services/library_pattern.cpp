/*
 * Matches a file name against a wildcard pattern, first as it stands and then, if it is a Linux
 * library name, under its ".dll" form. So "*.dll" fails on "libx.so.1" but succeeds on "libx.dll".
 */
#include "library_pattern.h"

#include "text_compare.h"

#include <cctype>
#include <string>

namespace kstr::services {
namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// With "*.so" and "a.b.so" the star first takes nothing, then one character more after each
// mismatch, until ".so" meets the end of the text.
bool Glob(std::string_view pattern, std::string_view text) {
    // Iterative matching with one backtrack point: linear in practice, never exponential.
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && SameLetter(pattern[p], text[t])))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // A later star replaces the earlier one as the point to return to.
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match nothing, so "lib*" accepts "lib"; any other pattern left over is a
    // mismatch.
    return p == pattern.size();
}

// "libx.so" and "libx.so.1.2" as "libx.dll"; nothing for a name without that suffix.
std::string AsWindowsLibraryName(std::string_view fileName) {
    auto so = fileName.rfind(".so");
    while (so != std::string_view::npos) {
        std::string_view rest = fileName.substr(so + 3);
        bool versionSuffix = true;
        for (char c : rest) versionSuffix = versionSuffix && (c == '.' || std::isdigit(static_cast<unsigned char>(c)));
        // The rest must be empty or start with a dot: "libx.so1" is refused.
        if (versionSuffix && (rest.empty() || rest.front() == '.')) return std::string(fileName.substr(0, so)) + ".dll";
        // At 0, `so - 1` would wrap to npos and the search would start again from the end.
        if (so == 0) break;
        so = fileName.rfind(".so", so - 1);
    }
    return {};
}

}  // namespace

bool MatchesLibraryPattern(std::string_view pattern, std::string_view fileName) {
    if (Glob(pattern, fileName)) return true;
    std::string windowsName = AsWindowsLibraryName(fileName);
    return !windowsName.empty() && Glob(pattern, windowsName);
}

}  // namespace kstr::services
