/*
 * Turns a rule into search conditions, reads the folder's registry and keeps the best matching
 * entry in one pass. The rule is checked first, so a bad one is reported even where there is no
 * registry. On success the status stays 0 and the path and entry are filled; otherwise only the
 * status is set.
 */
#include "component_locator.h"

#include "binding_rule.h"
#include "library_pattern.h"
#include "status.h"
#include "text_compare.h"

#include <optional>

namespace kstr::services {

LocateOutcome LocateComponent(std::string_view ruleText, const std::filesystem::path& folder) {
    LocateOutcome outcome;
    auto rule = ParseBindingRule(ruleText);
    std::optional<std::string> pattern, type, versions, platform;
    if (rule) {
        pattern = rule->LibraryPattern();
        type = rule->Field("type");
        versions = rule->Field("version");
        platform = rule->Field("platform");
    }
    std::optional<VersionRange> range = versions ? ParseVersionRange(*versions) : std::nullopt;
    // Locator, type and version are required, and a version that does not parse counts as missing.
    // The platform may be left out.
    if (!pattern || !type || type->empty() || !range) {
        outcome.status = kBadRule;
        return outcome;
    }

    auto registry = ReadRegistry(folder);
    if (!registry) {
        outcome.status = kNoRegistry;
        return outcome;
    }

    const RegistryEntry* best = nullptr;
    for (const RegistryEntry& entry : *registry) {
        // The pattern is matched against the last part of the name, so a registered folder plays
        // no role.
        const std::string fileName = std::filesystem::path(entry.file).filename().string();
        bool fits = MatchesLibraryPattern(*pattern, fileName) && EqualNoCase(entry.type, *type) &&
                    range->Contains(entry.version) && EqualNoCase(entry.platform, kServedPlatform) &&
                    (!platform || EqualNoCase(*platform, entry.platform));
        // The strict comparison keeps the earlier of equal versions: among 3.10, 3.20 and 3.20 the
        // second entry wins.
        if (fits && (best == nullptr || best->version < entry.version)) best = &entry;
    }
    if (best == nullptr) {
        outcome.status = kNoSuchComponent;
        return outcome;
    }
    // Copied because best points into the registry, which is destroyed on return.
    outcome.entry = *best;
    outcome.path = EntryPath(folder, *best);
    return outcome;
}

}  // namespace kstr::services
