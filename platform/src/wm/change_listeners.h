// The listeners that the window view's OnChange subscribes.
#pragma once

#include <cstdint>
#include <functional>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

std::uint64_t AddChangeListener(std::function<void()> listener);
void RemoveChangeListener(std::uint64_t token);

}  // namespace talwin::wm

#pragma GCC visibility pop
