// The window manager's view of a dialog as it goes over the wire, and the way back from the
// ids the program repeats to the windows they stand for.
#pragma once

#include "wire.h"

#include <talwin/window_view.h>

#include <cstdint>

#pragma GCC visibility push(hidden)

namespace talwin::graphical {

std::uint64_t WireId(HWND window);
wire::Dialog Snapshot(const view::DialogView& dialog);

// The control of `dialog` whose id is `id`, or null: an id the program made up names nothing.
HWND ControlOf(const view::DialogView& dialog, std::uint64_t id);

}  // namespace talwin::graphical

#pragma GCC visibility pop
