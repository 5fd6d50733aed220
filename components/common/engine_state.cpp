/*
 * Turns the engine's state into key=value text and back, and keeps it in one file of the data
 * folder. Loading falls back to the defaults when the file cannot be read. Both writers take the
 * folder lock and replace the file whole; ChangeEngineState also reads under that lock, so a
 * change based on the present state belongs there, not in a load followed by a save.
 */
#include "engine_state.h"

#include "data_folder.h"

#include <string>
#include <string_view>

namespace kstr::engine {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view WorkstationName(Workstation workstation) {
    switch (workstation) {
        case Workstation::Absent: return "absent";
        case Workstation::Running: return "running";
        case Workstation::Installed: break;
    }
    return "installed";
}

}  // namespace

std::filesystem::path EngineStatePath(const std::filesystem::path& folder) { return folder / "engine.ini"; }

EngineState ParseEngineState(std::string_view text) {
    EngineState state;
    // Line by line without a C++ stream, which would set up the run-time's locale for a
    // file of two lines.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline gives npos, and then all the remaining text is consumed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // "server = yes\r" gives the key "server" and the value "yes": the ends are trimmed here,
        // the blanks around "=" below.
        std::string_view entry = Trim(line);
        if (entry.empty() || entry.front() == '#' || entry.front() == ';') continue;
        auto equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        auto key = Trim(entry.substr(0, equals));
        auto value = Trim(entry.substr(equals + 1));
        if (key == "server") {
            // The match is case-sensitive and any other value means false; when a key is repeated,
            // its last line wins.
            state.serverRunning = value == "yes" || value == "on" || value == "1" || value == "running";
        } else if (key == "workstation") {
            if (value == "absent") state.workstation = Workstation::Absent;
            else if (value == "running") state.workstation = Workstation::Running;
            else state.workstation = Workstation::Installed;
        }
    }
    return state;
}

// Only these two keys are written, so comments and unknown keys in the old file are lost on a
// save.
std::string FormatEngineState(const EngineState& state) {
    return std::string("server=") + (state.serverRunning ? "yes" : "no") + "\nworkstation=" +
           std::string(WorkstationName(state.workstation)) + "\n";
}

EngineState LoadEngineState() {
    // No lock is needed to read, since writers rename a finished file into place.
    const auto text = ReadFolderFile(EngineStatePath(PrepareDataFolder()));
    return text ? ParseEngineState(*text) : EngineState{};
}

bool SaveEngineState(const EngineState& state) {
    std::filesystem::path folder;
    if (TryPrepareDataFolder(folder) != 0) return false;
    FolderLock lock(folder);
    return lock.held() && ReplaceFolderFile(EngineStatePath(folder), FormatEngineState(state));
}

std::uint16_t ChangeEngineState(const std::function<bool(EngineState&)>& change) {
    std::filesystem::path folder;
    if (const auto status = TryPrepareDataFolder(folder); status != 0) return status;
    FolderLock lock(folder);
    if (!lock.held()) return kDataFolderUnusable;
    const auto text = ReadFolderFile(EngineStatePath(folder));
    EngineState state = text ? ParseEngineState(*text) : EngineState{};
    // When `change` returns false the file stays as it was, even if `state` was altered.
    if (!change(state)) return 0;
    return ReplaceFolderFile(EngineStatePath(folder), FormatEngineState(state)) ? 0 : kDataFolderUnusable;
}

// An installed workstation that is not running does not answer, nor does a kind other than 1 and
// 5.
bool KindAnswers(const EngineState& state, int kind) {
    if (kind == 1) return state.serverRunning;
    if (kind == 5) return state.workstation == Workstation::Running;
    return false;
}

}  // namespace kstr::engine
