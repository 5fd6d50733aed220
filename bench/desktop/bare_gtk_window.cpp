// The yardstick: a bare GTK 3 program that opens one window with one label and ends once its
// first frame has reached the display. Prints the time from main() to that frame.
//   bench_bare_gtk_window     (DISPLAY: an X display)
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point gStarted;

gboolean Shown(gpointer window) {
    gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(window)));
    std::printf("first frame: %.1f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - gStarted).count());
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

gboolean Drawn(GtkWidget* window, cairo_t*, gpointer) {
    static bool once = false;
    if (!once) {
        once = true;
        g_idle_add(&Shown, window);
    }
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    gStarted = Clock::now();
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bench_bare_gtk_window: cannot open the display\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare window");
    gtk_container_add(GTK_CONTAINER(window), gtk_label_new("One window"));
    g_signal_connect_after(window, "draw", G_CALLBACK(&Drawn), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
