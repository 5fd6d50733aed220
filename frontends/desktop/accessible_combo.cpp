#include "accessible_combo.h"

namespace desktop {
namespace {

AtkStateSet* (*parentRefStateSet)(AtkObject*) = nullptr;

bool FocusInside(GtkWidget* widget) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    if (!GTK_IS_WINDOW(toplevel)) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget)) &&
           gtk_window_is_active(GTK_WINDOW(toplevel));
}

AtkStateSet* RefStateSet(AtkObject* accessible) {
    AtkStateSet* states = parentRefStateSet(accessible);
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    if (widget == nullptr) return states;
    if (gtk_widget_get_sensitive(widget) && gtk_widget_get_visible(widget)) atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    if (FocusInside(widget)) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

void AccessibleClassInit(gpointer klass, gpointer) {
    auto* atk = ATK_OBJECT_CLASS(klass);
    parentRefStateSet = atk->ref_state_set;
    atk->ref_state_set = &RefStateSet;
}

// The accessible type of GTK's own combo box, found from one, so that ours derives from it.
GType ComboAccessibleParent() {
    GtkWidget* probe = gtk_combo_box_text_new();
    g_object_ref_sink(probe);
    GType type = G_OBJECT_TYPE(gtk_widget_get_accessible(probe));
    gtk_widget_destroy(probe);
    g_object_unref(probe);
    return type;
}

GType AccessibleType() {
    static GType type = [] {
        GType parent = ComboAccessibleParent();
        GTypeQuery query;
        g_type_query(parent, &query);
        return g_type_register_static_simple(parent, "TalsetupComboAccessible", query.class_size, &AccessibleClassInit,
                                             query.instance_size, nullptr, static_cast<GTypeFlags>(0));
    }();
    return type;
}

void ComboClassInit(gpointer klass, gpointer) { gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), AccessibleType()); }

GType ComboType() {
    static GType type = [] {
        GTypeQuery query;
        g_type_query(GTK_TYPE_COMBO_BOX_TEXT, &query);
        return g_type_register_static_simple(GTK_TYPE_COMBO_BOX_TEXT, "TalsetupComboBoxText", query.class_size, &ComboClassInit,
                                             query.instance_size, nullptr, static_cast<GTypeFlags>(0));
    }();
    return type;
}

}  // namespace

GtkWidget* NewAccessibleComboBoxText() {
    // As gtk_combo_box_text_new does: the text in column 0, the ids in column 1.
    return GTK_WIDGET(g_object_new(ComboType(), "entry-text-column", 0, "id-column", 1, nullptr));
}

void NotifyComboFocus(GtkWidget* widget, bool focused) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    atk_object_notify_state_change(accessible, ATK_STATE_FOCUSED, focused);
}

}  // namespace desktop
