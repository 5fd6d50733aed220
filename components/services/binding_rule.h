// A binding rule: "lib:///<file pattern>" followed by ";key=value" fields, such as
// "lib:///*.dll;platform=w3;type=UPI;version=3.00..3.ff". Keys compare without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kstr::services {

inline constexpr std::string_view kLibraryScheme = "lib:///";

struct BindingRule {
    std::string locator;
    std::vector<std::pair<std::string, std::string>> fields;

    // The value of the first field of this key.
    std::optional<std::string> Field(std::string_view key) const;
    // The file pattern of a "lib:///" locator ("*" when it names none); nothing for another scheme.
    std::optional<std::string> LibraryPattern() const;
    // The rule written back in a canonical form: keys in lower case, blanks trimmed.
    std::string Canonical() const;
};

// Nothing when the text is empty, its first part is not a locator or a field lacks its "=".
std::optional<BindingRule> ParseBindingRule(std::string_view text);

}  // namespace kstr::services
