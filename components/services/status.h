// Statuses of the services component (the low 16 bits of every result; 0 is success).
#pragma once

#include <cstdint>

namespace kstr::services {

inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kNoSuchField = 8027;          // the rule has no such field
inline constexpr uint32_t kBadHandle = 8101;            // service or log handle not open
inline constexpr uint32_t kBadArgument = 8102;          // a required pointer or text is missing
inline constexpr uint32_t kBadRule = 8103;              // the binding rule is malformed
inline constexpr uint32_t kNoSuchComponent = 8104;      // no registered component satisfies the rule
inline constexpr uint32_t kNoRegistry = 8105;           // components.reg cannot be read
inline constexpr uint32_t kBufferTooSmall = 8106;       // the caller's buffer cannot hold the answer
inline constexpr uint32_t kSourceNotInstalled = 8107;   // the event source was never installed
inline constexpr uint32_t kLogWriteFailed = 8108;       // events.log cannot be written
inline constexpr uint32_t kOutOfMemory = 8109;          // no memory for the answer

}  // namespace kstr::services
