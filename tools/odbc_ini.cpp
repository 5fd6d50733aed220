#include "odbc_ini.h"

#include "text_rules.h"

#include <cstdio>
#include <fstream>
#include <iterator>

// Exported by unixODBC's installer library without a public header: the files it opens.
extern "C" int _odbcinst_UserINI(char* fileName, int verify);
extern "C" int _odbcinst_SystemINI(char* fileName, int verify);

namespace kstr::tools {
namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && IsCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsCSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsComment(char c) { return c == '#' || c == ';'; }

// ASCII letters lowered, as strcasecmp compares them in the C locale.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The pieces unixODBC's reader sees: each line, or each kIniLinePiece bytes of a longer one, cut at its
// first NUL (the reader holds C strings), line end included.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        if (length > kIniLinePiece) length = kIniLinePiece;
        std::string_view piece = text.substr(0, length);
        text.remove_prefix(length);
        pieces.push_back(piece.substr(0, piece.find('\0')));
    }
    return pieces;
}

}  // namespace

bool IsReservedSection(std::string_view name) { return EqualsNoCase(name, "ODBC Data Sources"); }

OdbcIni OdbcIni::Parse(std::string_view text) {
    OdbcIni ini;
    std::vector<std::string_view> pieces = Pieces(text);
    std::size_t next = 0;
    // Before the first section only blank and comment lines may stand, and the first section
    // must open at the first column.
    for (; next < pieces.size(); ++next) {
        std::string_view piece = pieces[next];
        if (!piece.empty() && piece.front() == '[') break;
        std::string_view trimmed = TrimSpace(piece);
        if (trimmed.empty() || IsComment(trimmed.front())) continue;
        ini.readable_ = false;
        return ini;
    }
    for (; next < pieces.size(); ++next) {
        std::string_view line = pieces[next];
        while (!line.empty() && IsCSpace(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            name = name.substr(0, name.find(']'));
            ini.sections_.push_back({std::string(TrimSpace(name)), {}});
            ini.firstOfName_.try_emplace(Lowered(ini.sections_.back().name), ini.sections_.size() - 1);
        } else if (!IsComment(line.front())) {
            std::size_t equals = line.find('=');
            std::string_view key = line.substr(0, equals);
            std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
            ini.sections_.back().keys.push_back({std::string(TrimSpace(key)), std::string(TrimSpace(value))});
        }
    }
    return ini;
}

OdbcIni OdbcIni::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code error;
        OdbcIni ini;
        // A file that is there and cannot be read answers nothing, as for unixODBC.
        ini.readable_ = !std::filesystem::exists(file, error);
        return ini;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

OdbcIni OdbcIni::LoadScope(Scope scope) { return Load(ScopeIniFile(scope)); }

std::vector<std::string> OdbcIni::SectionNames() const {
    std::vector<std::string> names;
    for (const IniSection& section : sections_) {
        if (IsReservedSection(section.name)) continue;
        // The list is NUL-separated and ends at an empty entry.
        if (section.name.empty()) break;
        names.push_back(section.name);
    }
    return names;
}

const IniSection* OdbcIni::Find(std::string_view name) const {
    const auto found = firstOfName_.find(Lowered(name));
    return found != firstOfName_.end() ? &sections_[found->second] : nullptr;
}

std::optional<std::string> OdbcIni::Value(std::string_view section, std::string_view key) const {
    // As unixODBC's seek: an empty section name looks in every section in turn, an empty key
    // takes the first one; otherwise only the first section of the name counts.
    const auto keyIn = [&](const IniSection& candidate) -> std::optional<std::string> {
        for (const IniKey& entry : candidate.keys)
            if (key.empty() || EqualsNoCase(entry.name, key)) return entry.value;
        return std::nullopt;
    };
    if (!section.empty()) {
        const IniSection* found = Find(section);
        return found != nullptr ? keyIn(*found) : std::nullopt;
    }
    for (const IniSection& candidate : sections_)
        if (std::optional<std::string> value = keyIn(candidate)) return value;
    return std::nullopt;
}

std::filesystem::path ScopeIniFile(Scope scope) {
    char buffer[FILENAME_MAX + 1] = {};
    if (scope == Scope::System)
        _odbcinst_SystemINI(buffer, 0);
    else
        _odbcinst_UserINI(buffer, 0);
    return buffer;
}

}  // namespace kstr::tools
