#include "engine_entries.h"

#include "catalogue_pool.h"
#include "create_database.h"
#include "engine_state_cache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

namespace kstr::upi {
namespace {

constexpr std::size_t kListHeader = 2;

Status DatabaseCount(ConstBytes in, Bytes out) {
    if (in.size() < 2 || out.size() < 2) return Status::MalformedRequest;
    CatalogueLease catalogue;
    // The count cell is 16 bits wide: a larger catalogue is reported as the most it can hold.
    const auto count = std::min<std::size_t>(catalogue->Count(), 0xFFFF);
    WriteWord(out, 0, static_cast<std::uint16_t>(count));
    return Status::Ok;
}

// The request's first slot (as much of it as the room holds) names where to continue: the
// names after it in the catalogue's order, or all of them when it is empty. One name more
// than fits is read, to tell a full list from a cut one.
Status DatabaseNames(ConstBytes in, Bytes out) {
    const auto room = ReadWord(in, 0);
    if (!room || out.size() < kListHeader + *room || in.size() < kListHeader + *room) return Status::MalformedRequest;
    const std::size_t roomBytes = *room;
    const auto firstSlot = in.subspan(kListHeader, std::min(roomBytes, kNameSlotSize));
    const auto keyEnd = std::find(firstSlot.begin(), firstSlot.end(), std::uint8_t{0});
    const std::string after(firstSlot.begin(), keyEnd);

    CatalogueLease catalogue;
    const auto names = catalogue->Names(after, roomBytes / kNameSlotSize + 1);
    const std::size_t written = WriteNameSlots(names, out.subspan(kListHeader, roomBytes));
    WriteWord(out, 0, static_cast<std::uint16_t>(written));
    return written / kNameSlotSize < names.size() ? Status::ListTruncated : Status::Ok;
}

Status DatabaseRecord(ConstBytes in, Bytes out) {
    const auto request = ParseRecord(in);
    if (!request || out.size() < request->size) return Status::MalformedRequest;
    CatalogueLease catalogue;
    const auto database = catalogue->Find(request->name);
    if (!database) return Status::DatabaseNotFound;
    WriteRecordReply(*request, *database, out);
    return Status::Ok;
}

// The version record: major, minor and build (16 bits each), the kind that answered, and the
// product name NUL-filled to 12 bytes.
std::array<std::uint8_t, 20> VersionRecord(std::uint16_t kind) {
    std::array<std::uint8_t, 20> record{};
    WriteWord(record, 0, 3);
    WriteWord(record, 2, 20);
    WriteWord(record, 4, 0);
    WriteWord(record, 6, kind);
    constexpr std::string_view kProduct = "KESTRINE";
    std::copy(kProduct.begin(), kProduct.end(), record.begin() + 8);
    return record;
}

bool KindAnswers(std::uint16_t kind) {
    return kstr::engine::KindAnswers(CurrentEngineState(CurrentDataDir()), kind);
}

std::atomic<int> gStarts{0};

std::mutex gSessionsLock;
std::set<std::int32_t> gSessions;
std::int32_t gNextSession = 1;

}  // namespace

Status GetInfo(std::uint16_t info, ConstBytes in, Bytes out) {
    switch (info) {
        case kInfoDatabaseCount: return DatabaseCount(in, out);
        case kInfoDatabaseNames: return DatabaseNames(in, out);
        case kInfoDatabaseRecord: return DatabaseRecord(in, out);
        default: return Status::UnknownInfoCode;
    }
}

Status SetInfo(std::uint16_t info, ConstBytes data) {
    if (info != kInfoCreateDatabase) return Status::UnknownInfoCode;
    const auto request = ParseRecord(data);
    if (!request) return Status::MalformedRequest;
    return CreateDatabase(*request);
}

Status GetVersion(std::uint16_t kind, std::uint16_t code, Bytes out) {
    if (code != 0) return Status::UnknownInfoCode;
    if (!KindAnswers(kind)) return Status::EngineNotAnswering;
    const auto record = VersionRecord(kind);
    std::copy_n(record.begin(), std::min(out.size(), record.size()), out.begin());
    return Status::Ok;
}

Status Connect(std::uint16_t kind, void* session) {
    if (session == nullptr) return Status::MalformedRequest;
    if (!KindAnswers(kind)) return Status::EngineNotAnswering;
    std::lock_guard lock(gSessionsLock);
    const std::int32_t handle = gNextSession++;
    gSessions.insert(handle);
    std::memcpy(session, &handle, sizeof handle);
    return Status::Ok;
}

Status Disconnect(std::int32_t session) {
    std::lock_guard lock(gSessionsLock);
    return gSessions.erase(session) != 0 ? Status::Ok : Status::UnknownSession;
}

void RecordStart() { ++gStarts; }

// A stop without a start in force changes nothing and still succeeds: the caller may always
// release the library.
Status RecordStop() {
    int starts = gStarts.load();
    while (starts > 0 && !gStarts.compare_exchange_weak(starts, starts - 1)) {
    }
    return Status::Ok;
}

int StartsInForce() { return gStarts.load(); }

}  // namespace kstr::upi
