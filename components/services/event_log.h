// The event log: installed sources, open logs, and the file events.log under the data folder
// that every record is appended to.
#pragma once

#include "fresh_numbers.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kstr::services {

// events.log grows to about this size, then becomes events.log.1 (the one older copy kept).
inline constexpr std::uintmax_t kLogLimit = 1024 * 1024;

// Source of the records written without an open log.
inline constexpr std::string_view kNoLogSource = "-";

class EventLog {
public:
    void Install(std::string_view source) { installed_.insert(std::string(source)); }
    // False when the source was not installed.
    bool Uninstall(std::string_view source);
    bool IsInstalled(std::string_view source) const { return installed_.contains(std::string(source)); }

    // A fresh positive log handle, owned by the service handle `owner`.
    int32_t Open(int32_t owner, std::string_view source);
    // False when the log is not open.
    bool Close(int32_t log);
    // Closes every log opened under a service handle that is being stopped.
    void CloseAllOf(int32_t owner);
    bool IsOpen(int32_t log) const { return open_.contains(log); }
    // The source a log was opened for; kNoLogSource for log 0.
    std::string_view SourceOf(int32_t log) const;

    // Makes `folder` the one whose events.log every record goes to (none: records are lost).
    static void UseFolder(const std::string& folder);
    // The engine's data folder, made if need be; none when it cannot be had.
    static void UseDataFolder();
    // Appends one record to events.log. Returns false when the file cannot be written; a folder
    // that has gone is not made again.
    static bool Append(uint32_t severity, std::string_view source, std::string_view text);
    static std::string FilePath();

private:
    struct OpenLog {
        int32_t owner;
        std::string source;
    };
    std::set<std::string> installed_;
    std::map<int32_t, OpenLog> open_;
    FreshNumbers numbers_;
};

}  // namespace kstr::services
