// A session with the engine, opened through the engine's own components: the services component
// locates the utility library by its binding rule, as it does for the setup library, and the
// utility library answers whether an engine runs, whether a database is catalogued, and opens
// and closes the session. Nothing here reads the engine's files itself.
//
// The components are loaded and started once for the process, at its first connection, and kept
// for the next ones; they are released when the driver is unloaded or the process ends. A
// connection made after the component folder or the data folder setting changed loads a set of
// its own (the services component writes its event log into the data folder it was loaded for);
// the earlier set goes when its last session closes. What every connection still asks afresh:
// whether an engine answers and whether the database is catalogued.
#pragma once

#include "shared_library.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace kstr::clidr {

struct EngineComponents;

// Why no session could be had, as the diagnostic record will tell it.
struct EngineRefusal {
    std::string_view sqlstate;
    std::string text;
    std::uint32_t status = 0;  // the engine's status when the engine answered, else 0
    bool fromEngine = false;
};

class EngineSession {
public:
    // Finds an engine that answers, checks that `database` is in its catalogue and opens a
    // session for it.
    static std::variant<EngineSession, EngineRefusal> Open(std::string_view database);

    EngineSession(EngineSession&& other) noexcept;
    EngineSession& operator=(EngineSession&&) = delete;
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
    ~EngineSession();

    // 1 (server engine) or 5 (workstation engine).
    std::uint16_t Kind() const { return kind_; }
    // The engine's version as ODBC writes versions: "03.20.0000".
    const std::string& Version() const { return version_; }

private:
    EngineSession() = default;
    void Close() noexcept;

    std::shared_ptr<EngineComponents> components_;
    bool connected_ = false;
    std::int32_t session_ = 0;
    std::uint16_t kind_ = 0;
    std::string version_;
};

}  // namespace kstr::clidr
