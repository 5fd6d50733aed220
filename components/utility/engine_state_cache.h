// The engine's state (engine.ini) as the last request read it, kept while the file is the same
// one, unchanged: its identity, size and change times are compared on every request, one lstat.
// A file changed in the same tick of the file system's clock as it was read could keep all of
// them, so a state read within a moment of its file's last change is never kept.
#pragma once

#include "engine_state.h"

#include <filesystem>

namespace kstr::upi {

kstr::engine::EngineState CurrentEngineState(const std::filesystem::path& dataDir);

}  // namespace kstr::upi
