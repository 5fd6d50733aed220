// What each entry of the utility library does, on buffers already turned into spans. Every
// length that a request holds is checked against the span it lies in; a request that does
// not fit answers MalformedRequest and nothing is written.
#pragma once

#include "statuses.h"
#include "wire_format.h"

#include <cstdint>

namespace kstr::upi {

// Info codes of the named-database catalogue.
inline constexpr std::uint16_t kInfoCreateDatabase = 4113;
inline constexpr std::uint16_t kInfoDatabaseCount = 4115;
inline constexpr std::uint16_t kInfoDatabaseRecord = 4116;
inline constexpr std::uint16_t kInfoDatabaseNames = 4117;

// `in` and `out` may be the same memory: a request is read whole before its reply is written.
Status GetInfo(std::uint16_t info, ConstBytes in, Bytes out);
Status SetInfo(std::uint16_t info, ConstBytes data);

// Version code 0: fills up to 20 bytes of `out` with the version record when an engine of the
// kind answers.
Status GetVersion(std::uint16_t kind, std::uint16_t code, Bytes out);

// Opens a session and writes its 32-bit handle to `session` (any alignment).
Status Connect(std::uint16_t kind, void* session);
Status Disconnect(std::int32_t session);

void RecordStart();
Status RecordStop();
int StartsInForce();

}  // namespace kstr::upi
