/*
 * Runs each request behind a wall that lets no exception out, so that the caller gets a plain
 * result number. A request with buffers passes Describes first; AsBytes then makes the spans
 * inside the lambda that Guarded runs, and the Status coming back goes through ToResult. The start
 * and stop entries skip Guarded and only test their cell for null.
 */
#include "entry_guards.h"

#include "engine_entries.h"

#include "data_folder.h"

namespace kstr::upi {
namespace {

// A null pointer with a length that is not 0 describes no buffer at all.
bool Describes(const void* buffer, std::uint32_t length) { return buffer != nullptr || length == 0; }

Bytes AsBytes(void* buffer, std::uint32_t length) {
    return buffer != nullptr ? Bytes(static_cast<std::uint8_t*>(buffer), length) : Bytes();
}

// The entries are noexcept, so an exception that got past this point would end the process through
// std::terminate. A DataFolderError carries its own result number, while anything else becomes
// CatalogueUnavailable.
template <typename Work>
std::uint32_t Guarded(Work&& work) noexcept {
    try {
        return ToResult(work());
    } catch (const kstr::engine::DataFolderError& error) {
        return error.status();
    } catch (...) {
        return ToResult(Status::CatalogueUnavailable);
    }
}

}  // namespace

std::uint32_t GetInfoEntry(std::uint16_t info, std::uint32_t inLength, void* in, std::uint32_t outLength,
                           void* out) noexcept {
    if (!Describes(in, inLength) || !Describes(out, outLength)) return ToResult(Status::MalformedRequest);
    return Guarded([&] { return GetInfo(info, AsBytes(in, inLength), AsBytes(out, outLength)); });
}

std::uint32_t SetInfoEntry(std::uint16_t info, std::uint32_t length, void* data) noexcept {
    if (!Describes(data, length)) return ToResult(Status::MalformedRequest);
    return Guarded([&] { return SetInfo(info, AsBytes(data, length)); });
}

std::uint32_t GetVersionEntry(std::uint16_t kind, std::uint16_t code, std::uint32_t length, void* data) noexcept {
    if (!Describes(data, length)) return ToResult(Status::MalformedRequest);
    return Guarded([&] { return GetVersion(kind, code, AsBytes(data, length)); });
}

std::uint32_t ConnectEntry(std::uint16_t kind, void* session) noexcept {
    return Guarded([&] { return Connect(kind, session); });
}

std::uint32_t DisconnectEntry(std::int32_t session) noexcept {
    return Guarded([&] { return Disconnect(session); });
}

std::uint32_t StartEntry(void* cell) noexcept {
    // The cell's address is only compared with null; nothing is read from it or written to it.
    if (cell == nullptr) return ToResult(Status::MalformedRequest);
    RecordStart();
    return ToResult(Status::Ok);
}

std::uint32_t StopEntry(void* cell) noexcept {
    if (cell == nullptr) return ToResult(Status::MalformedRequest);
    return ToResult(RecordStop());
}

int StartCountEntry() noexcept { return StartsInForce(); }

}  // namespace kstr::upi
