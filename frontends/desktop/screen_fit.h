// Keeps a window whole on the screen it opens on, its frame (title bar and borders) included:
// once the window is mapped and the window manager has framed it, a window that reaches past
// an edge of its monitor's work area is moved back inside.
#pragma once

#include <gtk/gtk.h>

namespace desktop {

// From now on, each time `window` is mapped.
void KeepWholeOnScreen(GtkWindow* window);

// The frame's size beyond the client area, once the window is mapped (zero before).
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
FrameExtents FrameOf(GtkWindow* window);

}  // namespace desktop
