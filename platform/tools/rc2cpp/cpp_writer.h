// Writes the C++ source that defines a module's resource table, gModuleResources.
#pragma once

#include "resource_script.h"

#include <string>

namespace rc2cpp {

std::string WriteResourceSource(const ResourceScript& script, const std::string& scriptName);

}  // namespace rc2cpp
