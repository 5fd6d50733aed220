#include "engine_session.h"

#include "diagnostics.h"

#include <settings.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace kstr::clidr {
namespace {

// The entries of the services component and of the utility library, as they are exported.
using ScmStartFn = std::uint32_t(std::int32_t* handleCell, std::uint32_t flags);
using ScmStopFn = std::uint32_t(std::int32_t* handleCell, std::uint32_t flags);
using ScmLocateFn = std::uint32_t(std::int32_t handle, std::uint32_t flags, const char* rule, char** path);
using ScmFreeTextFn = std::uint32_t(std::int32_t handle, char* text);
using GetInfoFn = std::uint32_t(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t inLength,
                                void* in, std::uint32_t outLength, void* out);
using GetVersionFn = std::uint32_t(std::int32_t engine, std::uint16_t kind, std::uint16_t code,
                                   std::uint32_t length, void* data);
using ConnectFn = std::uint32_t(std::int32_t engine, std::uint16_t kind, void* target, void* session);
using DisconnectFn = std::uint32_t(std::int32_t session);
using StartStopFn = std::uint32_t(void* cell);

constexpr const char* kServicesFile = "libtalsvcmg.so";
constexpr const char* kUtilityRule = "lib:///*.dll;platform=w3;type=UPI;version=3.00..3.ff";
constexpr std::int32_t kAnyEngine = -1;
constexpr std::uint16_t kServerKind = 1;
constexpr std::uint16_t kWorkstationKind = 5;
constexpr std::uint16_t kInfoDatabaseRecord = 4116;
constexpr std::uint16_t kStatusDatabaseNotFound = 2301;
constexpr std::uint16_t kStatusInvalidDatabaseName = 2302;
constexpr std::size_t kVersionRecordSize = 20;
constexpr std::size_t kRecordFixedSize = 23;
constexpr std::size_t kLengthWordMax = 0xFFFF;

std::uint16_t Low16(std::uint32_t result) { return static_cast<std::uint16_t>(result & 0xFFFF); }

void PutWord(std::vector<std::uint8_t>& buffer, std::size_t offset, std::size_t value) {
    buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
    buffer[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::uint16_t GetWord(const std::array<std::uint8_t, kVersionRecordSize>& buffer, std::size_t offset) {
    return static_cast<std::uint16_t>(buffer[offset] | (buffer[offset + 1] << 8));
}

// A lookup request of the named-database record, asking for no location texts back: the name,
// the flags block and empty data-locations and dictionary fields.
std::vector<std::uint8_t> LookupRecord(std::string_view name) {
    std::vector<std::uint8_t> record(name.size() + kRecordFixedSize, 0);
    PutWord(record, 14, name.size() + 3);
    std::copy(name.begin(), name.end(), record.begin() + 16);
    PutWord(record, name.size() + 17, 3);
    PutWord(record, name.size() + 20, 3);
    return record;
}

std::string StatusText(std::uint16_t status) { return " (status " + std::to_string(status) + ")"; }

EngineRefusal DriverRefusal(std::string text) {
    return EngineRefusal{sqlstate::kUnableToConnect, std::move(text), 0, false};
}

EngineRefusal EngineAnswer(std::string_view state, std::string text, std::uint16_t status) {
    return EngineRefusal{state, std::move(text) + StatusText(status), status, true};
}

}  // namespace

EngineSession::EngineSession(EngineSession&& other) noexcept
    : services_(std::move(other.services_)),
      utility_(std::move(other.utility_)),
      servicesHandle_(std::exchange(other.servicesHandle_, -1)),
      started_(std::exchange(other.started_, false)),
      connected_(std::exchange(other.connected_, false)),
      session_(other.session_),
      kind_(other.kind_),
      version_(std::move(other.version_)) {}

EngineSession::~EngineSession() { Close(); }

// Closes in the reverse order of opening; each step only if it was reached.
void EngineSession::Close() noexcept {
    if (connected_) {
        if (auto* disconnect = utility_.Entry<DisconnectFn>("_DBUDisconnect$4")) disconnect(session_);
        connected_ = false;
    }
    if (started_) {
        std::uint32_t cell = 0;
        if (auto* stop = utility_.Entry<StartStopFn>("_DBUStop$4")) stop(&cell);
        started_ = false;
    }
    utility_ = SharedLibrary();
    if (servicesHandle_ != -1) {
        if (auto* stop = services_.Entry<ScmStopFn>("scmStop")) stop(&servicesHandle_, 0);
        servicesHandle_ = -1;
    }
    services_ = SharedLibrary();
}

std::variant<EngineSession, EngineRefusal> EngineSession::Open(std::string_view database) {
    if (database.size() + kRecordFixedSize > kLengthWordMax)
        return EngineRefusal{sqlstate::kConnectionRejected,
                             "The database name is too long for the engine's catalogue", 0, false};

    EngineSession engine;
    std::string error;
    const std::string servicesPath = (std::filesystem::path(kstr::ComponentDir()) / kServicesFile).string();
    engine.services_ = SharedLibrary::Load(servicesPath, error);
    if (!engine.services_.Loaded())
        return DriverRefusal("The engine's services component cannot be loaded: " + error);

    auto* scmStart = engine.services_.Entry<ScmStartFn>("scmStart");
    auto* scmLocate = engine.services_.Entry<ScmLocateFn>("scmModLocateFile");
    auto* scmFreeText = engine.services_.Entry<ScmFreeTextFn>("scmFreeASCIIZ");
    if (scmStart == nullptr || scmLocate == nullptr || scmFreeText == nullptr ||
        engine.services_.Entry<ScmStopFn>("scmStop") == nullptr)
        return DriverRefusal("The engine's services component lacks an entry that the driver needs");

    std::int32_t handle = -1;
    if (auto status = Low16(scmStart(&handle, 0)); status != 0)
        return DriverRefusal("The engine's services component does not start" + StatusText(status));
    engine.servicesHandle_ = handle;

    char* located = nullptr;
    const auto locateStatus = Low16(scmLocate(handle, 0, kUtilityRule, &located));
    if (locateStatus != 0 || located == nullptr)
        return DriverRefusal("The engine's utility library cannot be located" + StatusText(locateStatus));
    const std::string utilityPath = located;
    scmFreeText(handle, located);

    engine.utility_ = SharedLibrary::Load(utilityPath, error);
    if (!engine.utility_.Loaded()) return DriverRefusal("The engine's utility library cannot be loaded: " + error);
    auto* getInfo = engine.utility_.Entry<GetInfoFn>("_DBUGetInfo$28");
    auto* getVersion = engine.utility_.Entry<GetVersionFn>("_DBUGetVersion$20");
    auto* connect = engine.utility_.Entry<ConnectFn>("_DBUConnect$16");
    auto* start = engine.utility_.Entry<StartStopFn>("_DBUStart$4");
    if (getInfo == nullptr || getVersion == nullptr || connect == nullptr || start == nullptr ||
        engine.utility_.Entry<DisconnectFn>("_DBUDisconnect$4") == nullptr ||
        engine.utility_.Entry<StartStopFn>("_DBUStop$4") == nullptr)
        return DriverRefusal("The engine's utility library lacks an entry that the driver needs");

    std::uint32_t cell = 1;
    if (auto status = Low16(start(&cell)); status != 0)
        return EngineAnswer(sqlstate::kUnableToConnect, "The engine's utility library does not start", status);
    engine.started_ = true;

    // The server engine is asked first, as the setup library asks.
    std::array<std::uint8_t, kVersionRecordSize> version{};
    std::uint16_t status = 0;
    for (std::uint16_t kind : {kServerKind, kWorkstationKind}) {
        version.fill(0);
        status = Low16(getVersion(kAnyEngine, kind, 0, static_cast<std::uint32_t>(version.size()), version.data()));
        if (status == 0) {
            engine.kind_ = kind;
            break;
        }
    }
    if (engine.kind_ == 0)
        return EngineAnswer(sqlstate::kUnableToConnect,
                            "Neither the Kestrine.SQL Server nor the Kestrine Workstation Engine is running; "
                            "kestrine-dsn engine start starts the server",
                            status);
    char versionText[16];
    std::snprintf(versionText, sizeof versionText, "%02u.%02u.%04u", GetWord(version, 0) % 100u,
                  GetWord(version, 2) % 100u, GetWord(version, 4) % 10000u);
    engine.version_ = versionText;

    std::vector<std::uint8_t> record = LookupRecord(database);
    const auto size = static_cast<std::uint32_t>(record.size());
    status = Low16(getInfo(kAnyEngine, engine.kind_, kInfoDatabaseRecord, size, record.data(), size, record.data()));
    const std::string quoted = "\"" + std::string(database) + "\"";
    if (status == kStatusDatabaseNotFound)
        return EngineAnswer(sqlstate::kConnectionRejected,
                            "The database " + quoted + " is not in the engine's catalogue", status);
    if (status == kStatusInvalidDatabaseName)
        return EngineAnswer(sqlstate::kConnectionRejected, quoted + " is not a valid database name", status);
    if (status != 0)
        return EngineAnswer(sqlstate::kUnableToConnect,
                            "The engine cannot look up the database " + quoted, status);

    std::string target(database);
    std::int32_t session = 0;
    status = Low16(connect(kAnyEngine, engine.kind_, target.data(), &session));
    if (status != 0)
        return EngineAnswer(sqlstate::kUnableToConnect, "The engine refuses a session for " + quoted, status);
    engine.session_ = session;
    engine.connected_ = true;
    return engine;
}

}  // namespace kstr::clidr
