#include "compact_style.h"

#include <gtk/gtk.h>

namespace desktop {

void ApplyCompactStyle() {
    static constexpr char kStyle[] =
        ".talsetup-dialog button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
        ".talsetup-dialog entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        ".talsetup-dialog combobox button { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        ".talsetup-dialog checkbutton, .talsetup-dialog radiobutton { min-height: 0; padding: 0; }\n"
        ".talsetup-dialog treeview { padding: 0; }\n"
        // The button Enter presses wears a frame of the selection's colour, as the home
        // system's default button wears a thick one.
        ".talsetup-dialog button.default { border-color: @theme_selected_bg_color;"
        " box-shadow: inset 0 0 0 1px @theme_selected_bg_color; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

}  // namespace desktop
