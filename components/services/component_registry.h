// components.reg, the registry of the components installed in the component folder: one line
// per file, "file;type;version;platform", '#' starting a comment. File names are relative to
// the registry's folder unless absolute. Lines that do not parse are skipped.
#pragma once

#include "component_version.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kstr::services {

inline constexpr std::string_view kRegistryFileName = "components.reg";

struct RegistryEntry {
    std::string file;
    std::string type;
    std::string versionText;
    ComponentVersion version;
    std::string platform;
};

std::vector<RegistryEntry> ParseRegistry(std::string_view text);
// The registry of the component folder; nothing when it cannot be read.
std::optional<std::vector<RegistryEntry>> ReadRegistry(const std::filesystem::path& folder);
// Where an entry's file is: its name taken relative to the registry's folder.
std::filesystem::path EntryPath(const std::filesystem::path& folder, const RegistryEntry& entry);

}  // namespace kstr::services
