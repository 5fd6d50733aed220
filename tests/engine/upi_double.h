// A test double of the engine's utility library: a component of type UPI that records every
// request it receives and answers with a scripted reply. Tests link it directly to script it
// and read its record; the setup library's loader binds the same loaded copy through a
// private component registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace upi_double {

struct Call {
    std::string entry;  // "DBUGetInfo", "DBUSetInfo", ...
    std::int32_t engine = 0;
    std::uint16_t kind = 0;
    std::uint16_t code = 0;
    std::uint32_t inLength = 0;
    std::uint32_t outLength = 0;
    bool sameBuffer = false;            // DBUGetInfo given one buffer for both ways
    std::vector<std::uint8_t> request;  // the input buffer's bytes as they arrived
};

// Forgets the calls and the script: later calls answer 0 and write nothing.
void Reset();

// Every later DBUGetInfo answers `status` and writes the reply's bytes over the start of its
// output buffer, never more than the output length it was given; DBUSetInfo answers `status`.
void Script(std::uint32_t status, std::vector<std::uint8_t> reply = {});

// The next DBUGetInfo calls answer these replies in turn, each with its status, before the
// standing script of Script() takes over again.
struct Reply {
    std::uint32_t status = 0;
    std::vector<std::uint8_t> bytes;
};
void ScriptNext(std::vector<Reply> replies);
// DBUGetVersion of this kind answers `status` from now on (every kind answers 0 until scripted).
void ScriptVersion(std::uint16_t kind, std::uint32_t status);

const std::vector<Call>& Calls();

// The entries' work, called by the exported functions.
std::uint32_t GetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t inLength, void* in,
                      std::uint32_t outLength, void* out);
std::uint32_t SetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t length, void* data);
std::uint32_t GetVersion(std::int32_t engine, std::uint16_t kind, std::uint16_t code, std::uint32_t length,
                         void* area);
std::uint32_t Other(const char* entry, std::int32_t engine, std::uint16_t kind, std::uint16_t code,
                    std::uint32_t length);

}  // namespace upi_double
