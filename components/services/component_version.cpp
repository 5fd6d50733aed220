/*
 * Reads versions and version ranges, where a range is built from two versions and a single version
 * becomes a range with equal ends. Text that does not fit completely gives nothing, never a partly
 * read value.
 */
#include "component_version.h"

#include "text_compare.h"

#include <charconv>

namespace kstr::services {
namespace {

// The digit limit keeps values small: five decimal digits reach 99999, two hex digits 255.
std::optional<unsigned> ParseNumber(std::string_view text, int base, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be digits: "3x" stops early and is refused.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ComponentVersion> ParseComponentVersion(std::string_view text) {
    text = TrimBlanks(text);
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto major = ParseNumber(text.substr(0, dot), 10, 5);
    // The minor part is hex, so "3.20" has minor 32 and "3.2" has minor 2, which makes "3.2" the
    // lower version.
    auto minor = ParseNumber(text.substr(dot + 1), 16, 2);
    if (!major || !minor) return std::nullopt;
    return ComponentVersion{*major, *minor};
}

std::optional<VersionRange> ParseVersionRange(std::string_view text) {
    auto separator = text.find("..");
    if (separator == std::string_view::npos) {
        auto single = ParseComponentVersion(text);
        if (!single) return std::nullopt;
        return VersionRange{*single, *single};
    }
    auto lowest = ParseComponentVersion(text.substr(0, separator));
    auto highest = ParseComponentVersion(text.substr(separator + 2));
    // Ends in the wrong order are refused, as "3.ff..3.00"; equal ends are allowed.
    if (!lowest || !highest || *highest < *lowest) return std::nullopt;
    return VersionRange{*lowest, *highest};
}

}  // namespace kstr::services
