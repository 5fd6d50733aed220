/*
 * Ini text is parsed line by line into ordered sections and keys, which are then looked up and
 * compared by normalised name. Duplicates are kept, not merged, so one name can yield several
 * sections. Order counts too: SameKeys takes a reordering for a difference.
 */
#include "ini_shape.h"

namespace fuzzsupport {
namespace {

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

IniShape ReadIniShape(std::string_view text) {
    IniShape shape;
    while (!text.empty()) {
        auto end = text.find('\n');
        // Without a further newline end is npos, and substr takes all that remains.
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            auto close = line.find(']');
            // In "[Kept] x" close is 5, so four characters are taken and the tail is ignored;
            // without a bracket the name runs to the line's end.
            shape.sections.push_back({std::string(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1))), {}});
            continue;
        }
        auto equals = line.find('=');
        // Keys before the first section count as stray, so back() below always has a section.
        if (equals == std::string_view::npos || shape.sections.empty()) {
            shape.strayLines.emplace_back(line);
            continue;
        }
        // Only the first "=" splits: "A=b=c" stores "b=c" under "A".
        shape.sections.back().keys.emplace_back(std::string(Trim(line.substr(0, equals))),
                                                std::string(Trim(line.substr(equals + 1))));
    }
    return shape;
}

std::string IniName(std::string_view name) {
    std::string lowered(Trim(name));
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The pointers lead into shape, which must outlive them unchanged.
std::vector<const IniSection*> SectionsNamed(const IniShape& shape, std::string_view name) {
    const std::string wanted = IniName(name);
    std::vector<const IniSection*> found;
    for (const auto& section : shape.sections)
        if (IniName(section.name) == wanted) found.push_back(&section);
    return found;
}

bool SameKeys(const IniSection& a, const IniSection& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i)
        if (IniName(a.keys[i].first) != IniName(b.keys[i].first) || a.keys[i].second != b.keys[i].second)
            return false;
    return true;
}

}  // namespace fuzzsupport
