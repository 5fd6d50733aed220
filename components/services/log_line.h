// One record of events.log: local time (ISO 8601), severity, source and text, separated by
// tabs and ended by a line break. Control characters in the source or text become blanks, so
// that a record is always exactly one line of four fields.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kstr::services {

// "2025-01-31T14:05:09+01:00"
std::string LocalTimeIso8601(std::chrono::system_clock::time_point when);

std::string FormatLogLine(std::chrono::system_clock::time_point when, uint32_t severity,
                          std::string_view source, std::string_view text);

}  // namespace kstr::services
