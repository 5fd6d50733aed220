// What a resource script declares, as the writer of the C++ table needs it.
#pragma once

#include "diagnostics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rc2cpp {

struct StringEntry {
    std::uint32_t id = 0;
    std::string text;  // the bytes of the string, escapes decoded
    SourceLocation where;
};

struct DialogControl {
    std::uint32_t id = 0;      // as the template stores it: 16 bits in a classic one
    std::string className;     // upper case for the predefined classes
    std::string text;
    std::uint32_t style = 0;   // the statement's defaults with the script's style applied
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t helpId = 0;
};

struct DialogTemplate {
    std::uint32_t id = 0;          // numeric id, or 0 for a named template
    std::string name;              // upper case; empty for a numeric one
    bool extended = false;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t helpId = 0;
    std::string title;
    std::optional<std::string> fontName;
    int pointSize = 0;
    int weight = 0;
    int italic = 0;
    int charset = 1;               // DEFAULT_CHARSET
    std::vector<DialogControl> controls;  // in the script's order (the tab order)
    SourceLocation where;
};

struct ResourceScript {
    std::vector<StringEntry> strings;     // in the script's order
    std::vector<DialogTemplate> dialogs;  // in the script's order
};

}  // namespace rc2cpp
