// What a person at the display sees: the moment a window of a given title is on the screen
// with something drawn in it, watched from a connection of its own to the X server.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace desktopbench {

using Clock = std::chrono::steady_clock;

// Waits up to `timeout` for a viewable top-level window titled `title` whose pixels show a
// drawn frame (more than a few colours, not the bare background). Then, where `pressEscape`,
// gives it the keyboard and presses Esc. The moment the frame was seen, or nullopt.
std::optional<Clock::time_point> WaitForFirstFrame(const std::string& display, const std::string& title,
                                                   std::chrono::milliseconds timeout, bool pressEscape);

}  // namespace desktopbench
