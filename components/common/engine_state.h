// The settings and state of the stand-in engine, shared by the utility library and the engine
// core: which kinds of engine answer. Kept in <data dir>/engine.ini as key=value lines:
//   server=yes|no                          a server engine answers kind 1 (default no)
//   workstation=absent|installed|running   a running workstation engine answers kind 5;
//                                          the engine core starts an installed one (default installed)
#pragma once

#include <string>

namespace kstr::engine {

enum class Workstation { Absent, Installed, Running };

struct EngineState {
    bool serverRunning = false;
    Workstation workstation = Workstation::Installed;
};

std::string EngineStatePath();
EngineState LoadEngineState();
bool SaveEngineState(const EngineState& state);

// Whether an engine of this kind (1 server, 5 workstation) answers in this state.
bool KindAnswers(const EngineState& state, int kind);

}  // namespace kstr::engine
