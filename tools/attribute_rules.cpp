/*
 * Checks one KEY=VALUE against the driver's key table and rewrites it into the form to store.
 * NormaliseAttribute looks the key up without regard to case, passes OpenMode's value through
 * OpenModeValue and returns a message on failure, leaving the pair untouched; an empty result
 * means success.
 */
#include "attribute_rules.h"

#include "command_table.h"
#include "text_rules.h"

#include <array>
#include <utility>

namespace kstr::tools {

std::optional<std::string_view> KnownKey(std::string_view key) {
    for (const AttributeEntry& entry : AttributeKeys())
        if (EqualsNoCase(entry.key, key)) return entry.key;
    return std::nullopt;
}

std::string KnownKeysText() {
    std::string text;
    for (const AttributeEntry& entry : AttributeKeys()) {
        if (!text.empty()) text += ", ";
        text += entry.key;
    }
    return text;
}

std::optional<std::string> OpenModeValue(std::string_view value) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kModes{{
        {"0", "normal"}, {"1", "read-only"}, {"-1", "accelerated"}, {"-4", "exclusive"}}};
    // The number must match exactly, the name in any case: "Exclusive" gives "-4", "01" gives
    // nothing.
    for (const auto& [number, name] : kModes)
        if (value == number || EqualsNoCase(value, name)) return std::string(number);
    return std::nullopt;
}

std::optional<std::string> NormaliseAttribute(std::string& pair) {
    const std::size_t equals = pair.find('=');
    const std::string_view key = std::string_view(pair).substr(0, equals);
    const std::string value = pair.substr(equals + 1);
    std::optional<std::string_view> known = KnownKey(key);
    if (!known) return "unknown key \"" + PrintableText(key) + "\"; the keys are " + KnownKeysText();
    if (*known == "OpenMode") {
        std::optional<std::string> mode = OpenModeValue(value);
        if (!mode)
            return "OpenMode \"" + PrintableText(value) +
                   "\" is none of 0 (normal), 1 (read-only), -1 (accelerated), -4 (exclusive)";
        // "openmode=Read-Only" ends as "OpenMode=1". The view `key` points into `pair`, so it must
        // not be read after this assignment.
        pair = "OpenMode=" + *mode;
        return std::nullopt;
    }
    pair = std::string(*known) + "=" + value;
    return std::nullopt;
}

}  // namespace kstr::tools
