#include "template_file.h"

#include "text_rules.h"

#include <string_view>

namespace kstr::tools {
std::vector<TemplateSection> ReadTemplateSections(std::istream& in) {
    std::vector<TemplateSection> sections;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#' || text.front() == ';') continue;
        if (text.front() == '[' && text.back() == ']') {
            sections.push_back({std::string(Trim(text.substr(1, text.size() - 2))), {}});
            continue;
        }
        // Lines before the first section, and lines that are no "Key = Value", belong to no
        // data source, as for unixODBC's own reader.
        size_t equals = text.find('=');
        if (sections.empty() || equals == std::string_view::npos) continue;
        sections.back().keys.emplace_back(std::string(Trim(text.substr(0, equals))),
                                          std::string(Trim(text.substr(equals + 1))));
    }
    return sections;
}

}  // namespace kstr::tools
