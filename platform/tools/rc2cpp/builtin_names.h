// The names a resource script takes from the Windows headers (<windows.h>, <winres.h>), which
// this compiler does not read: window, dialog and control styles and the common ids.
#pragma once

#include <optional>
#include <string_view>

namespace rc2cpp {

std::optional<long long> BuiltinValue(std::string_view name);

}  // namespace rc2cpp
