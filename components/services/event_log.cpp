/*
 * Keeps the installed sources and the open logs, each log under a number with its owner and
 * source, and appends lines to one events file. The folder of that file is shared by the whole
 * process and must be set before anything is written.
 */
#include "event_log.h"

#include "data_folder.h"
#include "log_line.h"

#include <chrono>
#include <filesystem>

namespace kstr::services {

bool EventLog::Uninstall(std::string_view source) { return installed_.erase(std::string(source)) == 1; }

int32_t EventLog::Open(int32_t owner, std::string_view source) {
    // The test tells the number source which numbers are still open, since a log's number is its
    // key in the map.
    const int32_t log = numbers_.Next([this](int32_t number) { return open_.contains(number); });
    open_.emplace(log, OpenLog{owner, std::string(source)});
    return log;
}

bool EventLog::Close(int32_t log) { return open_.erase(log) == 1; }

void EventLog::CloseAllOf(int32_t owner) {
    // Drops the logs that an owner left open, so none remains under its number.
    std::erase_if(open_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

std::string_view EventLog::SourceOf(int32_t log) const {
    auto found = open_.find(log);
    // The view points into the open log's own text and is valid only until that log is closed.
    return found != open_.end() ? std::string_view(found->second.source) : kNoLogSource;
}

namespace {

// An empty folder means that no log is written, and is the state before one is chosen.
std::string& LogFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

void EventLog::UseFolder(const std::string& folder) { LogFolder() = folder; }

void EventLog::UseDataFolder() {
    std::filesystem::path folder;
    // A result other than 0 sets the folder empty, even if one was set before, and Append then
    // returns false.
    UseFolder(kstr::engine::TryPrepareDataFolder(folder) == 0 ? folder.string() : std::string());
}

// With no folder set this would name a file in the root, so Append tests the folder first.
std::string EventLog::FilePath() { return LogFolder() + "/events.log"; }

bool EventLog::Append(uint32_t severity, std::string_view source, std::string_view text) {
    // A folder that has gone since is found by the opening itself, which creates no folder.
    if (LogFolder().empty()) return false;
    return kstr::engine::AppendToBoundedFile(
        FilePath(), FormatLogLine(std::chrono::system_clock::now(), severity, source, text), kLogLimit);
}

}  // namespace kstr::services
