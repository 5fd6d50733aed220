#include "log_line.h"

#include <ctime>

namespace kstr::services {
namespace {

void AppendField(std::string& line, std::string_view field) {
    for (char c : field) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
}

}  // namespace

std::string LocalTimeIso8601(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // strftime gives "+0100"; ISO 8601 extended form wants "+01:00".
    std::string result(text, length);
    if (result.size() >= 5) result.insert(result.size() - 2, ":");
    return result;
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
