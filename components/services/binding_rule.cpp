/*
 * Splits a rule at its semicolons into a locator and a list of fields, then answers from that
 * list. Parsing trims blanks but keeps case, order and repeated keys; lookup ignores case, and the
 * canonical text lowers the keys alone.
 */
#include "binding_rule.h"

#include "text_compare.h"

#include <algorithm>
#include <cctype>

namespace kstr::services {
namespace {

std::string Lowered(std::string_view text) {
    std::string result(text);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::ranges::transform(result, result.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

std::optional<std::string> BindingRule::Field(std::string_view key) const {
    for (const auto& [name, value] : fields)
        if (EqualNoCase(name, key)) return value;
    return std::nullopt;
}

std::optional<std::string> BindingRule::LibraryPattern() const {
    if (!StartsWithNoCase(locator, kLibraryScheme)) return std::nullopt;
    std::string pattern = locator.substr(kLibraryScheme.size());
    return pattern.empty() ? std::string("*") : pattern;
}

std::string BindingRule::Canonical() const {
    std::string text = locator;
    // Fields keep their order and values their case, so rules that differ only in these give
    // different texts.
    for (const auto& [name, value] : fields) text += ";" + Lowered(name) + "=" + value;
    return text;
}

std::optional<BindingRule> ParseBindingRule(std::string_view text) {
    BindingRule rule;
    bool first = true;
    while (true) {
        auto end = text.find(';');
        std::string_view part = TrimBlanks(text.substr(0, end));
        if (first) {
            // An "=" in the first part means that the rule starts with a field and has no locator.
            if (part.empty() || part.find('=') != std::string_view::npos) return std::nullopt;
            rule.locator = std::string(part);
            first = false;
        } else if (!part.empty()) {
            // Only the first "=" divides: "a=b=c" has key "a" and value "b=c". An empty value is
            // accepted, an empty key is not. Empty parts, as after a trailing ";", are skipped.
            auto equals = part.find('=');
            if (equals == std::string_view::npos) return std::nullopt;
            std::string_view key = TrimBlanks(part.substr(0, equals));
            if (key.empty()) return std::nullopt;
            rule.fields.emplace_back(std::string(key), std::string(TrimBlanks(part.substr(equals + 1))));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return rule;
}

}  // namespace kstr::services
