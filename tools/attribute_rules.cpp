/*
 * Brings a KEY=VALUE into the spelling that is stored, or explains why it cannot be. A key is
 * matched in any case against AttributeKeys() and replaced with the table's own spelling; an
 * OpenMode value is then also reduced to its number. The modes come from core/open_modes.def, so
 * what is accepted and what the refusal lists stay the same set.
 */
#include "attribute_rules.h"

#include "command_table.h"
#include "text_rules.h"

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

namespace {

constexpr std::pair<std::string_view, std::string_view> kModes[] = {
#define OPEN_MODE(button, value, name) {value, name},
#include "core/open_modes.def"
#undef OPEN_MODE
};

// "0 (normal), 1 (read-only), ..."
std::string OpenModesText() {
    std::string text;
    for (const auto& [number, name] : kModes) {
        if (!text.empty()) text += ", ";
        text += std::string(number) + " (" + std::string(name) + ")";
    }
    return text;
}

}  // namespace

std::optional<std::string> OpenModeValue(std::string_view value) {
    for (const auto& [number, name] : kModes)
        if (value == number || EqualsNoCase(value, name)) return std::string(number);
    return std::nullopt;
}

std::optional<std::string> NormaliseAttribute(std::string& pair) {
    // The caller has made sure of an "=": without one both substr calls would take the whole text,
    // and "DBQ" would become "DBQ=DBQ". Only the first "=" splits, so a value may hold more of
    // them.
    const std::size_t equals = pair.find('=');
    const std::string_view key = std::string_view(pair).substr(0, equals);
    const std::string value = pair.substr(equals + 1);
    std::optional<std::string_view> known = KnownKey(key);
    if (!known) return "unknown key \"" + PrintableText(key) + "\"; the keys are " + KnownKeysText();
    if (*known == "OpenMode") {
        std::optional<std::string> mode = OpenModeValue(value);
        if (!mode)
            return "OpenMode \"" + PrintableText(value) + "\" is none of " + OpenModesText();
        pair = "OpenMode=" + *mode;
        return std::nullopt;
    }
    pair = std::string(*known) + "=" + value;
    return std::nullopt;
}

}  // namespace kstr::tools
