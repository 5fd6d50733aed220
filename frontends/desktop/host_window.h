// The host program's own window, where the display lets it be found: the dialogs are centred
// over it and kept above it. On X11 it is a top-level window whose _NET_WM_PID is the host's
// process; elsewhere (Wayland) nothing is found and the dialogs are centred on the screen.
#pragma once

#include <gtk/gtk.h>

namespace desktop {

struct HostWindow {
    bool found = false;
    unsigned long xid = 0;
    GdkRectangle frame{};  // on the screen
};

HostWindow FindHostWindow(GdkDisplay* display, int hostProcess);

// Makes `window` (realized) transient for the host's window, so that the desktop keeps it above.
void KeepAbove(GtkWindow* window, const HostWindow& host);

}  // namespace desktop
