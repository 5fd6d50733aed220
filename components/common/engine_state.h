// The settings and state of the stand-in engine, shared by the utility library and the engine
// core: which kinds of engine answer. Kept in <data dir>/engine.ini as key=value lines:
//   server=yes|no                          a server engine answers kind 1 (default no)
//   workstation=absent|installed|running   a running workstation engine answers kind 5;
//                                          the engine core starts an installed one (default installed)
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kstr::engine {

enum class Workstation { Absent, Installed, Running };

struct EngineState {
    bool serverRunning = false;
    Workstation workstation = Workstation::Installed;
};

std::filesystem::path EngineStatePath(const std::filesystem::path& dataFolder);
EngineState ParseEngineState(std::string_view text);

// The state in the data folder (the defaults when there is no engine.ini). Throws
// DataFolderError when the folder cannot be had.
EngineState LoadEngineState();
// Replaces the state whole; false when it could not be written.
bool SaveEngineState(const EngineState& state);
// Reads, changes and writes the state under the folder's lock, so that processes changing it
// at once each see the others' changes. `change` returns whether it changed anything. Returns
// 0, or the data folder's status (data_folder.h) when it cannot be had or written.
std::uint16_t ChangeEngineState(const std::function<bool(EngineState&)>& change);

// Whether an engine of this kind (1 server, 5 workstation) answers in this state.
bool KindAnswers(const EngineState& state, int kind);

}  // namespace kstr::engine
