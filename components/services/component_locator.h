// Finds the registered component that satisfies a binding rule: its file matches the rule's
// locator pattern, its type is the rule's type, its version lies in the rule's range and its
// platform is w3 (the one platform served) and the rule's, if the rule names one. Of several,
// the highest version wins; of equal versions, the first line.
#pragma once

#include "component_registry.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kstr::services {

inline constexpr std::string_view kServedPlatform = "w3";

struct LocateOutcome {
    uint32_t status = 0;
    std::filesystem::path path;
    RegistryEntry entry;
};

LocateOutcome LocateComponent(std::string_view ruleText, const std::filesystem::path& folder);

}  // namespace kstr::services
