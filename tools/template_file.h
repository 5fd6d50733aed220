// The data sources of an ini file given to `add --from`, in the form `odbcinst -i -s -f` reads:
// "[Name]" sections of "Key = Value" lines, "#" and ";" comments, blanks around names trimmed.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace kstr::tools {

struct TemplateSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // in file order
};

std::vector<TemplateSection> ReadTemplateSections(std::istream& in);

}  // namespace kstr::tools
