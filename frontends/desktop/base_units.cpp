#include "base_units.h"

#include <gtk/gtk.h>

#include <string>

namespace desktop {

BaseUnits MeasureDialogFont() {
    // A label's layout has the font of the theme's labels, which the dialogs' controls use.
    GtkWidget* label = gtk_label_new(nullptr);
    g_object_ref_sink(label);
    PangoLayout* layout = gtk_widget_create_pango_layout(label, std::string(kAlphabet).c_str());
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    gtk_widget_destroy(label);
    g_object_unref(label);
    return BaseUnitsFromFont(width, height);
}

}  // namespace desktop
