/*
 * Finds another process's window on an X11 display and ties our windows to it. FindHostWindow
 * walks the top-level windows and their direct children, keeps those whose process id matches and
 * which are visible, and returns the largest. KeepAbove then uses the id found. On other displays,
 * or with no match, the result stays not found and KeepAbove does nothing.
 */
#include "host_window.h"

#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace desktop {
namespace {

// Returns -1 when the property is absent or of another form, which matches no host since the
// caller requires a positive process id.
long WindowProcess(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, hence the
        // cast.
        if (type == XA_CARDINAL && format == 32 && items == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return pid;
}

std::vector<Window> Children(Display* display, Window parent) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, parent, &root, &up, &children, &count) != 0 && children != nullptr) result.assign(children, children + count);
    if (children != nullptr) XFree(children);
    return result;
}

bool Viewable(Display* display, Window window, GdkRectangle& frame) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    Window child = 0;
    int x = 0, y = 0;
    // The attributes give a position relative to the parent, which under a reparenting window
    // manager is its frame; the frame wanted here is relative to the root.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    frame = GdkRectangle{x, y, attributes.width, attributes.height};
    return attributes.width > 1 && attributes.height > 1;
}

}  // namespace

HostWindow FindHostWindow(GdkDisplay* display, int hostProcess) {
    HostWindow host;
    if (hostProcess <= 0 || !GDK_IS_X11_DISPLAY(display)) return host;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // True asks only for an existing atom: if it was never created, no window can carry the
    // property.
    Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    if (pidAtom == None) return host;
    // Windows of other programs can vanish between being listed and being queried; untrapped, the
    // resulting X error would end this program.
    gdk_x11_display_error_trap_push(display);
    // Top-level windows, and their children under a window manager that reparents them.
    long bestArea = 0;
    for (Window top : Children(x, DefaultRootWindow(x))) {
        std::vector<Window> candidates{top};
        for (Window child : Children(x, top)) candidates.push_back(child);
        for (Window window : candidates) {
            GdkRectangle frame{};
            if (WindowProcess(x, window, pidAtom) != hostProcess || !Viewable(x, window, frame)) continue;
            long area = static_cast<long>(frame.width) * frame.height;
            // An 800 by 600 window (480000) replaces a 200 by 100 one (20000); of equal areas the
            // first found stays.
            if (area > bestArea) {
                bestArea = area;
                host = HostWindow{true, window, frame};
            }
        }
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return host;
}

void KeepAbove(GtkWindow* window, const HostWindow& host) {
    GdkWindow* ours = gtk_widget_get_window(GTK_WIDGET(window));
    if (!host.found || ours == nullptr) return;
    GdkDisplay* display = gdk_window_get_display(ours);
    if (!GDK_IS_X11_DISPLAY(display)) return;
    gdk_x11_display_error_trap_push(display);
    // Set by X id directly, because gtk_window_set_transient_for takes only a GtkWindow of this
    // process.
    XSetTransientForHint(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(ours), host.xid);
    gdk_x11_display_error_trap_pop_ignored(display);
}

}  // namespace desktop
