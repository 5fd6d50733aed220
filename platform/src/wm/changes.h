// Front ends that draw learn that something they could show has changed.
#pragma once

#include <cstdint>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

void NoteChange();
std::uint64_t ChangeCount();

}  // namespace talwin::wm

#pragma GCC visibility pop
