#include "screen_fit.h"

#include <algorithm>

namespace desktop {
namespace {

// How far a span [start, start + length) must move to lie within [low, high): left or up
// first, so that a window larger than the screen keeps its title bar in sight.
int ShiftInto(int start, int length, int low, int high) {
    if (start + length > high) start -= start + length - high;
    return std::max(start, low);
}

void Fit(GtkWindow* window) {
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
    if (own == nullptr || !gdk_window_is_visible(own)) return;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(own, &frame);
    GdkDisplay* display = gdk_window_get_display(own);
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, own);
    if (monitor == nullptr) return;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    int x = ShiftInto(frame.x, frame.width, area.x, area.x + area.width);
    int y = ShiftInto(frame.y, frame.height, area.y, area.y + area.height);
    // The window manager places the frame's corner where the window is moved to.
    if (x != frame.x || y != frame.y) gtk_window_move(window, x, y);
}

gboolean FitLater(gpointer data) {
    auto* window = static_cast<GtkWindow*>(data);
    Fit(window);
    g_object_unref(window);
    return G_SOURCE_REMOVE;
}

gboolean Mapped(GtkWidget* widget, GdkEvent*, gpointer) {
    // After the window manager has put its frame around the window.
    g_idle_add(&FitLater, g_object_ref(widget));
    return FALSE;
}

}  // namespace

void KeepWholeOnScreen(GtkWindow* window) { g_signal_connect(window, "map-event", G_CALLBACK(&Mapped), nullptr); }

FrameExtents FrameOf(GtkWindow* window) {
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
    if (own == nullptr || !gdk_window_is_visible(own)) return {};
    GdkRectangle frame{};
    gdk_window_get_frame_extents(own, &frame);
    int x = 0, y = 0;
    gdk_window_get_origin(own, &x, &y);
    return FrameExtents{std::max(0, x - frame.x), std::max(0, frame.x + frame.width - x - gdk_window_get_width(own)),
                        std::max(0, y - frame.y), std::max(0, frame.y + frame.height - y - gdk_window_get_height(own))};
}

}  // namespace desktop
