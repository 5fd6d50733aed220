#include "engine_command.h"

#include "data_folder.h"
#include "engine_state.h"
#include "exit_status.h"
#include "settings.h"
#include "text_rules.h"

#include <iostream>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace kstr::tools {
namespace {

using engine::EngineState;
using engine::Workstation;

const char* WorkstationText(Workstation workstation) {
    switch (workstation) {
        case Workstation::Absent: return "not installed";
        case Workstation::Installed: return "installed, not running";
        case Workstation::Running: return "running";
    }
    return "";
}

// One answering kind, 1 or 5, is enough. Status takes its closing line and exit status from this,
// and a stop uses it to tell whether there was anything to stop.
bool Answers(const EngineState& state) { return engine::KindAnswers(state, 1) || engine::KindAnswers(state, 5); }

int NoDataFolder(std::uint16_t status) {
    std::cerr << "kestrine-dsn: the engine's data folder " << PrintableText(DataDir())
              << (status == engine::kNoDataFolder ? " cannot be found (no KSTR_DATA_DIR and no home folder)"
                                                  : " cannot be used (not a folder of this user's own, or not writable)")
              << "\n";
    return kFailed;
}

// Engines are per user: each user's state is in that user's data folder.
std::string UserName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : "uid " + std::to_string(::geteuid());
}

int Status() {
    std::filesystem::path folder;
    if (const std::uint16_t status = engine::TryPrepareDataFolder(folder); status != 0) return NoDataFolder(status);
    const EngineState state = engine::LoadEngineState();
    std::cout << "Engines of the user: " << PrintableText(UserName()) << " (each user has engines of their own)\n"
              << "Server engine:       " << (state.serverRunning ? "running" : "stopped") << "\n"
              << "Workstation engine:  " << WorkstationText(state.workstation) << "\n"
              << "State file:          " << PrintableText(engine::EngineStatePath(folder).string()) << "\n";
    std::cout << (Answers(state) ? "Connections are answered.\n"
                                 : "No engine answers connections; kestrine-dsn engine start starts the server.\n");
    return Answers(state) ? kDone : kNotRunning;
}

// The callback sets `changed` by reference, so the same value is returned to ChangeEngineState and
// later picks the message. Starting a running server or stopping an idle engine still ends in
// kDone.
int Change(bool start) {
    bool changed = false;
    const std::uint16_t status = engine::ChangeEngineState([&](EngineState& state) {
        if (start) {
            changed = !state.serverRunning;
            state.serverRunning = true;
        } else {
            // Asked before the flags below are cleared, because afterwards the state no longer
            // shows what was running.
            changed = Answers(state);
            state.serverRunning = false;
            // A running workstation engine stops too; an installed one stays installed.
            if (state.workstation == Workstation::Running) state.workstation = Workstation::Installed;
        }
        return changed;
    });
    if (status != 0) return NoDataFolder(status);
    if (start)
        std::cout << (changed ? "The server engine is started.\n" : "The server engine was running already.\n");
    else
        std::cout << (changed ? "The engine is stopped.\n" : "No engine was running.\n");
    return kDone;
}

}  // namespace

int RunEngine(const Command& command) {
    switch (command.engineAction) {
        case EngineAction::Status: return Status();
        case EngineAction::Start: return Change(true);
        case EngineAction::Stop: return Change(false);
    }
    return kFailed;
}

}  // namespace kstr::tools
