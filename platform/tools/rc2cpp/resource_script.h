// What a resource script declares, as the writer of the C++ table needs it. Dialog templates
// will join the string table here.
#pragma once

#include "diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rc2cpp {

struct StringEntry {
    std::uint32_t id = 0;
    std::string text;  // the bytes of the string, escapes decoded
    SourceLocation where;
};

struct ResourceScript {
    std::vector<StringEntry> strings;  // in the script's order
};

}  // namespace rc2cpp
