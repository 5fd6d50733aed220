#include "engine_state.h"

#include "settings.h"

#include <filesystem>
#include <fstream>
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

std::string EngineStatePath() { return kstr::DataDir() + "/engine.ini"; }

EngineState LoadEngineState() {
    EngineState state;
    std::ifstream in(EngineStatePath());
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#' || text.front() == ';') continue;
        auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        auto key = Trim(text.substr(0, equals));
        auto value = Trim(text.substr(equals + 1));
        if (key == "server") {
            state.serverRunning = value == "yes" || value == "on" || value == "1" || value == "running";
        } else if (key == "workstation") {
            if (value == "absent") state.workstation = Workstation::Absent;
            else if (value == "running") state.workstation = Workstation::Running;
            else state.workstation = Workstation::Installed;
        }
    }
    return state;
}

bool SaveEngineState(const EngineState& state) {
    std::error_code error;
    std::filesystem::create_directories(kstr::DataDir(), error);
    const std::string path = EngineStatePath();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "server=" << (state.serverRunning ? "yes" : "no") << "\n"
            << "workstation=" << WorkstationName(state.workstation) << "\n";
        if (!out) return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

bool KindAnswers(const EngineState& state, int kind) {
    if (kind == 1) return state.serverRunning;
    if (kind == 5) return state.workstation == Workstation::Running;
    return false;
}

}  // namespace kstr::engine
