// Front ends that draw learn that something they could show has changed.
#pragma once

#include <cstdint>

namespace talwin::wm {

void NoteChange();
std::uint64_t ChangeCount();

}  // namespace talwin::wm
