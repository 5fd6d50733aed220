/*
 * Builds one tab-separated record, with the local time first. Tabs and line breaks are added only
 * between fields, while source and text pass through AppendField, which blanks any they contain.
 */
#include "log_line.h"

#include "system_files.h"

#include <cstdio>
#include <ctime>

namespace kstr::services {
namespace {

void AppendField(std::string& line, std::string_view field) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text; as negative chars they would compare
    // below 0x20 and become blanks.
    for (char c : field) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
}

}  // namespace

std::string LocalTimeIso8601(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    long offsetSeconds = 0;
    const std::tm local = kstr::engine::LocalTime(seconds, offsetSeconds);
    char text[48];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // The offset in the extended form "+01:00" (strftime's %z gives "+0100").
    const long offsetMinutes = offsetSeconds / 60;
    // The sign is taken off before dividing so that it appears once: -12600 seconds are -210
    // minutes, written "-03:30".
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", offsetMinutes < 0 ? '-' : '+',
                  magnitude / 60, magnitude % 60);
    return text;
}

std::string FormatLogLine(std::chrono::system_clock::time_point when, uint32_t severity,
                          std::string_view source, std::string_view text) {
    std::string line = LocalTimeIso8601(when);
    line += '\t';
    line += std::to_string(severity);
    line += '\t';
    AppendField(line, source);
    line += '\t';
    AppendField(line, text);
    line += '\n';
    return line;
}

}  // namespace kstr::services
