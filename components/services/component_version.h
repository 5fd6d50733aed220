// Component versions "major.minor": the major part in decimal, the minor part in one or two hex
// digits, so "3.00..3.ff" covers every minor version of 3 and "3.20" is 3 with minor 0x20.
#pragma once

#include <compare>
#include <optional>
#include <string_view>

namespace kstr::services {

struct ComponentVersion {
    unsigned major = 0;
    unsigned minor = 0;
    auto operator<=>(const ComponentVersion&) const = default;
};

struct VersionRange {
    ComponentVersion lowest;
    ComponentVersion highest;
    bool Contains(const ComponentVersion& version) const { return lowest <= version && version <= highest; }
};

std::optional<ComponentVersion> ParseComponentVersion(std::string_view text);
// "low..high", or a single version that is both ends.
std::optional<VersionRange> ParseVersionRange(std::string_view text);

}  // namespace kstr::services
