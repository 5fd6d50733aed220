// The state of the services component, one per loaded copy of the library, behind one mutex:
// handles, the event log and the texts handed out. It notes its own life (library loaded and
// unloaded, handles started and stopped) in the event log under the source "talsvcmg".
#pragma once

#include "event_log.h"
#include "handles.h"
#include "owned_texts.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kstr::services {

inline constexpr std::string_view kOwnSource = "talsvcmg";
inline constexpr uint32_t kOwnSeverity = 0;

class Services {
public:
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static Services& Instance();

    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
    // A record of the component's own, under kOwnSource.
    static void Note(std::string_view text);

    HandleTable handles;
    EventLog log;
    OwnedTexts texts;
    uint32_t lastLogStatus = 0;

private:
    std::mutex mutex_;
};

}  // namespace kstr::services
