// A drop-down list that a screen reader can follow: GTK gives the keyboard focus to a button
// inside the combo box, which the accessibility layer does not show, so the combo box itself
// says that it is focusable and, while its button has the focus, focused.
#pragma once

#include <gtk/gtk.h>

namespace desktop {

// A GtkComboBoxText whose accessible object reports the focus of the button inside it.
GtkWidget* NewAccessibleComboBoxText();

// Tells the accessibility layer that the combo box `widget` gained or lost the focus.
void NotifyComboFocus(GtkWidget* widget, bool focused);

}  // namespace desktop
