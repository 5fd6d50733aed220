#include "component_registry.h"

#include "system_files.h"
#include "text_compare.h"

#include <cstdio>
#include <memory>

namespace kstr::services {
namespace {

std::optional<RegistryEntry> ParseLine(std::string_view line) {
    // A file name handed out as a C string would end at a NUL: the path would name another file.
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    if (auto comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
    line = TrimBlanks(line);
    if (line.empty()) return std::nullopt;

    std::vector<std::string_view> fields;
    while (true) {
        auto end = line.find(';');
        fields.push_back(TrimBlanks(line.substr(0, end)));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    if (fields.size() != 4 || fields[0].empty() || fields[1].empty()) return std::nullopt;
    auto version = ParseComponentVersion(fields[2]);
    if (!version) return std::nullopt;
    return RegistryEntry{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), *version,
                         std::string(fields[3])};
}

}  // namespace

std::vector<RegistryEntry> ParseRegistry(std::string_view text) {
    std::vector<RegistryEntry> entries;
    while (!text.empty()) {
        auto end = text.find('\n');
        if (auto entry = ParseLine(text.substr(0, end))) entries.push_back(std::move(*entry));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return entries;
}

std::optional<std::vector<RegistryEntry>> ReadRegistry(const std::filesystem::path& folder) {
    // Read with the C library: a C++ stream would set up the C++ run-time's locale in every
    // process that binds a component.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
        kstr::engine::OpenStream(folder / kRegistryFileName, "rb"), std::fclose);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[8192];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) text.append(buffer, got);
    return ParseRegistry(text);
}

std::filesystem::path EntryPath(const std::filesystem::path& folder, const RegistryEntry& entry) {
    std::filesystem::path file(entry.file);
    return file.is_absolute() ? file : folder / file;
}

}  // namespace kstr::services
