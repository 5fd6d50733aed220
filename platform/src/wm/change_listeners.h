// The listeners that the window view's OnChange subscribes.
#pragma once

#include <cstdint>
#include <functional>

namespace talwin::wm {

std::uint64_t AddChangeListener(std::function<void()> listener);
void RemoveChangeListener(std::uint64_t token);

}  // namespace talwin::wm
