#include "engine_session.h"

#include "component_names.h"
#include "diagnostics.h"

#include <entry_convention.h>
#include <settings.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace kstr::clidr {
namespace {

// The entries of the services component and of the utility library, as they are exported, in
// the engine's calling convention.
using ScmStartFn = std::uint32_t KSTR_WINAPI(std::int32_t* handleCell, std::uint32_t flags);
using ScmStopFn = std::uint32_t KSTR_WINAPI(std::int32_t* handleCell, std::uint32_t flags);
using ScmLocateFn = std::uint32_t KSTR_WINAPI(std::int32_t handle, std::uint32_t flags, const char* rule, char** path);
using ScmFreeTextFn = std::uint32_t KSTR_WINAPI(std::int32_t handle, char* text);
using GetInfoFn = std::uint32_t KSTR_WINAPI(std::int32_t engine, std::uint16_t kind, std::uint16_t info,
                                           std::uint32_t inLength, void* in, std::uint32_t outLength, void* out);
using GetVersionFn = std::uint32_t KSTR_WINAPI(std::int32_t engine, std::uint16_t kind, std::uint16_t code,
                                              std::uint32_t length, void* data);
using ConnectFn = std::uint32_t KSTR_WINAPI(std::int32_t engine, std::uint16_t kind, void* target, void* session);
using DisconnectFn = std::uint32_t KSTR_WINAPI(std::int32_t session);
using StartStopFn = std::uint32_t KSTR_WINAPI(void* cell);

constexpr const char* kUtilityRule = "lib:///*.dll;platform=w3;type=UPI;version=3.00..3.ff";
constexpr std::int32_t kAnyEngine = -1;
constexpr std::uint16_t kServerKind = 1;
constexpr std::uint16_t kWorkstationKind = 5;
constexpr std::uint16_t kInfoDatabaseRecord = 4116;
constexpr std::uint16_t kStatusDatabaseNotFound = 2301;
constexpr std::uint16_t kStatusInvalidDatabaseName = 2302;
constexpr std::size_t kVersionRecordSize = 20;
// The record without its name: 14 bytes in front, then a two-byte length and a zero byte for each
// of three fields, 14 + 3 * 3 = 23.
constexpr std::size_t kRecordFixedSize = 23;
constexpr std::size_t kLengthWordMax = 0xFFFF;

// The calls return 32 bits, but success and failure are judged by the low 16 alone: 0x000108FD
// gives 0x08FD, which is 2301.
std::uint16_t Low16(std::uint32_t result) { return static_cast<std::uint16_t>(result & 0xFFFF); }

// Low byte first, whatever the machine's own order: 300 is stored as 2C 01. Higher bits are
// dropped, so lengths must be bounded beforehand, as Open does.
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
    // Each length counts its own two bytes, the text and a zero byte. For "SALES" the record has
    // 28 bytes: 8 at offset 14, the name from 16 to 20, a zero at 21, then 3 at 22 and 3 at 25 for
    // the two empty fields. The vector starts zeroed, so the closing bytes need no writing.
    std::vector<std::uint8_t> record(name.size() + kRecordFixedSize, 0);
    PutWord(record, 14, name.size() + 3);
    std::copy(name.begin(), name.end(), record.begin() + 16);
    PutWord(record, name.size() + 17, 3);
    PutWord(record, name.size() + 20, 3);
    return record;
}

// The engine's statuses of a data folder it cannot have (its status-text library names them).
constexpr std::uint16_t kNoDataFolderStatus = 2314;
constexpr std::uint16_t kDataFolderUnusableStatus = 2315;

// A refusal of the driver's own has no native error: a status it met is in the text.
std::string StatusText(std::uint16_t status) { return " (status " + std::to_string(status) + ")"; }

// For failures on the driver's side: the status field is 0 and the engine is not named as the
// source, even where the text quotes a status of the services component.
EngineRefusal DriverRefusal(std::string text) {
    return EngineRefusal{sqlstate::kUnableToConnect, std::move(text), 0, false};
}

// The engine's status is the native error, which clients print beside the text: it is not in
// the text a second time.
EngineRefusal EngineAnswer(std::string_view state, std::string text, std::uint16_t status) {
    return EngineRefusal{state, std::move(text), status, true};
}

}  // namespace

// The services component started and the utility library located, loaded and started, for
// every session of the process that has the same folders.
struct EngineComponents {
    std::string componentDir;
    std::string dataDir;
    SharedLibrary services;
    SharedLibrary utility;
    std::int32_t servicesHandle = -1;
    bool started = false;
    // These point into the utility library and are valid only while it stays loaded, so a caller
    // must hold a share of this set.
    GetInfoFn* getInfo = nullptr;
    GetVersionFn* getVersion = nullptr;
    ConnectFn* connect = nullptr;
    DisconnectFn* disconnect = nullptr;

    EngineComponents() = default;
    EngineComponents(const EngineComponents&) = delete;
    EngineComponents& operator=(const EngineComponents&) = delete;

    // In the reverse order of loading; each step only if it was reached.
    ~EngineComponents() {
        if (started) {
            std::uint32_t cell = 0;
            if (auto* stop = utility.Entry<StartStopFn>(UtilityEntry("DBUStop", 4).c_str())) stop(&cell);
        }
        utility = SharedLibrary();
        if (servicesHandle != -1) {
            if (auto* stop = services.Entry<ScmStopFn>("scmStop")) stop(&servicesHandle, 0);
        }
        services = SharedLibrary();
    }
};

namespace {

std::variant<std::shared_ptr<EngineComponents>, EngineRefusal> LoadComponents(std::string componentDir,
                                                                              std::string dataDir) {
    auto components = std::make_shared<EngineComponents>();
    components->componentDir = std::move(componentDir);
    components->dataDir = std::move(dataDir);
    std::string error;
    const std::string servicesPath = (std::filesystem::path(components->componentDir) / ServicesFile()).string();
    components->services = SharedLibrary::Load(servicesPath, error);
    if (!components->services.Loaded())
        return DriverRefusal("The engine's services component cannot be loaded: " + error);

    auto* scmStart = components->services.Entry<ScmStartFn>("scmStart");
    auto* scmLocate = components->services.Entry<ScmLocateFn>("scmModLocateFile");
    auto* scmFreeText = components->services.Entry<ScmFreeTextFn>("scmFreeASCIIZ");
    if (scmStart == nullptr || scmLocate == nullptr || scmFreeText == nullptr ||
        components->services.Entry<ScmStopFn>("scmStop") == nullptr)
        return DriverRefusal("The engine's services component lacks an entry that the driver needs");

    std::int32_t handle = -1;
    if (auto status = Low16(scmStart(&handle, 0)); status != 0)
        return DriverRefusal("The engine's services component does not start" + StatusText(status));
    components->servicesHandle = handle;

    char* located = nullptr;
    const auto locateStatus = Low16(scmLocate(handle, 0, kUtilityRule, &located));
    if (locateStatus != 0 || located == nullptr)
        return DriverRefusal("The engine's utility library cannot be located" + StatusText(locateStatus));
    const std::string utilityPath = located;
    scmFreeText(handle, located);

    components->utility = SharedLibrary::Load(utilityPath, error);
    if (!components->utility.Loaded())
        return DriverRefusal("The engine's utility library cannot be loaded: " + error);
    const SharedLibrary& utility = components->utility;
    components->getInfo = utility.Entry<GetInfoFn>(UtilityEntry("DBUGetInfo", 28).c_str());
    components->getVersion = utility.Entry<GetVersionFn>(UtilityEntry("DBUGetVersion", 20).c_str());
    components->connect = utility.Entry<ConnectFn>(UtilityEntry("DBUConnect", 16).c_str());
    components->disconnect = utility.Entry<DisconnectFn>(UtilityEntry("DBUDisconnect", 4).c_str());
    auto* start = utility.Entry<StartStopFn>(UtilityEntry("DBUStart", 4).c_str());
    if (components->getInfo == nullptr || components->getVersion == nullptr || components->connect == nullptr ||
        components->disconnect == nullptr || start == nullptr ||
        utility.Entry<StartStopFn>(UtilityEntry("DBUStop", 4).c_str()) == nullptr)
        return DriverRefusal("The engine's utility library lacks an entry that the driver needs");

    std::uint32_t cell = 1;
    if (auto status = Low16(start(&cell)); status != 0)
        return EngineAnswer(sqlstate::kUnableToConnect, "The engine's utility library does not start", status);
    components->started = true;
    return components;
}

// The sets of components loaded by this copy of the driver: the current one and those whose
// folders the settings have since left.
std::mutex gComponentsLock;
// A pointer to a shared pointer, so that no global destructor releases the set at exit;
// ReleaseComponents does that at its registered time. Null until a first load succeeds and again
// after a release.
std::shared_ptr<EngineComponents>* gCurrent = nullptr;

// Drops the driver's own hold on the current set; sessions still open keep theirs. Run when the
// driver is unloaded and when the process ends: it is registered after each load of the
// components, so that at the end of the process it runs before their own globals are destroyed.
void ReleaseComponents() {
    // Declared outside the locked block: if this is the last share, stopping and unloading run
    // after the lock is free.
    std::shared_ptr<EngineComponents> released;
    {
        std::lock_guard lock(gComponentsLock);
        // The function is registered once per load, so later runs may find nothing left to
        // release.
        if (gCurrent == nullptr) return;
        released = std::move(*gCurrent);
        delete gCurrent;
        gCurrent = nullptr;
    }
}

// A failure is not kept: the next connection tries again.
std::variant<std::shared_ptr<EngineComponents>, EngineRefusal> SharedComponents() {
    std::string componentDir = kstr::ComponentDir();
    std::string dataDir = kstr::DataDir();
    // Declared before the lock and so destroyed after it: a replaced set that no session holds is
    // stopped and unloaded without the lock.
    std::shared_ptr<EngineComponents> retired;
    // Held through the whole load, so that two first connections at once cannot load two sets.
    std::lock_guard lock(gComponentsLock);
    if (gCurrent != nullptr && *gCurrent && (*gCurrent)->componentDir == componentDir &&
        (*gCurrent)->dataDir == dataDir)
        return *gCurrent;
    auto loaded = LoadComponents(std::move(componentDir), std::move(dataDir));
    // The earlier set stays current when a new one cannot be loaded.
    if (auto* refusal = std::get_if<EngineRefusal>(&loaded)) return std::move(*refusal);
    if (gCurrent == nullptr) gCurrent = new std::shared_ptr<EngineComponents>();
    // Each load may have brought libraries whose globals are destroyed at exit after this.
    std::atexit(ReleaseComponents);
    retired = std::exchange(*gCurrent, std::get<std::shared_ptr<EngineComponents>>(loaded));
    return *gCurrent;
}

}  // namespace

// The source loses its connected flag and its share, so its destructor closes nothing and the
// session is disconnected only once. Open relies on this when its local session moves into the
// returned variant.
EngineSession::EngineSession(EngineSession&& other) noexcept
    : components_(std::move(other.components_)),
      connected_(std::exchange(other.connected_, false)),
      session_(other.session_),
      kind_(other.kind_),
      version_(std::move(other.version_)) {}

EngineSession::~EngineSession() { Close(); }

void EngineSession::Close() noexcept {
    // Disconnecting comes before the share is dropped, for it may be the last one and the
    // function's code would go with it. Both members are reset, so a second call does nothing.
    if (connected_ && components_) components_->disconnect(session_);
    connected_ = false;
    components_.reset();
}

std::variant<EngineSession, EngineRefusal> EngineSession::Open(std::string_view database) {
    if (database.size() + kRecordFixedSize > kLengthWordMax)
        return EngineRefusal{sqlstate::kConnectionRejected,
                             "The database name is too long for the engine's catalogue", 0, false};

    auto shared = SharedComponents();
    if (auto* refusal = std::get_if<EngineRefusal>(&shared)) return std::move(*refusal);
    EngineSession engine;
    engine.components_ = std::move(std::get<std::shared_ptr<EngineComponents>>(shared));
    auto* getInfo = engine.components_->getInfo;
    auto* getVersion = engine.components_->getVersion;
    auto* connect = engine.components_->connect;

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
    // No engine can be asked without the user's own data folder: that, not a stopped engine, is why.
    if (engine.kind_ == 0 && status == kNoDataFolderStatus)
        return EngineAnswer(sqlstate::kUnableToConnect,
                            "The engine has no data folder: neither KSTR_DATA_DIR nor a home folder of the user is set",
                            status);
    if (engine.kind_ == 0 && status == kDataFolderUnusableStatus)
        return EngineAnswer(sqlstate::kUnableToConnect,
                            "The engine's data folder " + engine.components_->dataDir +
                                " cannot be used: it is a link, a folder of another user's or one that others may "
                                "write into, or it cannot be made or written",
                            status);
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
