// The catalogue targets' utility library: the tests' double (fuzz_upi_double), listed as the
// one UPI component of a private component folder, so that the setup library's loader binds it
// through the real services component on the first request. Its replies are the fuzzer's.
#pragma once

#include "upi_double.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzzsupport {

// Sets up the private component folder once per process; later calls do nothing.
void UseUtilityDouble();

// Every later DBUGetInfo answers `status` and writes `reply` over the start of its output
// buffer (never past the output length it was given); DBUSetInfo answers `status`.
void ScriptReply(std::uint32_t status, std::string_view reply);

// The one call the double received since the last ScriptReply.
const upi_double::Call& OnlyCall();
bool NoCall();

std::vector<std::uint8_t> Bytes(std::string_view text);

}  // namespace fuzzsupport
