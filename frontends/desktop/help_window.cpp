#include "help_window.h"

#include "screen_fit.h"

#include <algorithm>
#include <string>

namespace desktop {

void HelpWindow::Destroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<HelpWindow*>(data);
    self->window_ = nullptr;
    self->buffer_ = nullptr;
    self->view_ = nullptr;
    if (self->closed_) self->closed_();
}

void HelpWindow::CloseClicked(GtkButton*, gpointer data) {
    auto* self = static_cast<HelpWindow*>(data);
    if (self->window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(self->window_));
}

// Only Escape is consumed; FALSE lets the other keys go on to the text view and the button, so
// scrolling and mnemonics still work.
gboolean HelpWindow::KeyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    CloseClicked(nullptr, data);
    return TRUE;
}

void HelpWindow::Show(GtkWindow* beside, std::string_view title, std::string_view text, std::string_view keys) {
    if (window_ == nullptr) {
        window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(window_, 520, 420);
        gtk_window_set_type_hint(window_, GDK_WINDOW_TYPE_HINT_NORMAL);
        gtk_window_set_keep_above(window_, TRUE);
        GtkWidget* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
        gtk_container_set_border_width(GTK_CONTAINER(layout), 8);
        GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
        gtk_widget_set_vexpand(scroller, TRUE);
        GtkWidget* view = gtk_text_view_new();
        gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
        gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 8);
        gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 8);
        gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), 6);
        buffer_ = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
        view_ = view;
        gtk_text_buffer_create_tag(buffer_, "title", "weight", PANGO_WEIGHT_BOLD, "scale", PANGO_SCALE_LARGE, nullptr);
        gtk_text_buffer_create_tag(buffer_, "keys", "style", PANGO_STYLE_ITALIC, nullptr);
        gtk_container_add(GTK_CONTAINER(scroller), view);
        GtkWidget* close = gtk_button_new_with_mnemonic("_Close");
        gtk_widget_set_halign(close, GTK_ALIGN_END);
        g_signal_connect(close, "clicked", G_CALLBACK(&CloseClicked), this);
        gtk_box_pack_start(GTK_BOX(layout), scroller, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(layout), close, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window_), layout);
        g_signal_connect(window_, "destroy", G_CALLBACK(&Destroyed), this);
        KeepWholeOnScreen(window_);
        g_signal_connect(window_, "key-press-event", G_CALLBACK(&KeyPressed), this);
        // A group of its own, so that the modal dialogs beside it leave it working.
        GtkWindowGroup* group = gtk_window_group_new();
        gtk_window_group_add_window(group, window_);
        g_object_unref(group);
    }
    std::string caption = "Help";
    if (!title.empty()) caption = std::string(title) + " - Help";
    gtk_window_set_title(window_, caption.c_str());
    // The text is named for a screen reader by the topic it shows.
    atk_object_set_name(gtk_widget_get_accessible(view_), caption.c_str());
    if (beside != nullptr && !gtk_widget_get_visible(GTK_WIDGET(window_))) {
        gtk_window_set_position(window_, GTK_WIN_POS_NONE);
        // Beside the dialog where the screen has room (right, else left); where it has none,
        // against the screen's left edge over the dialog's left part, never over the buttons
        // at its right. Above the dialogs, which are kept above everything else.
        int x = 0, y = 0, width = 0, height = 0, ownWidth = 0, ownHeight = 0;
        gtk_window_get_position(beside, &x, &y);
        gtk_window_get_size(beside, &width, &height);
        gtk_window_get_default_size(window_, &ownWidth, &ownHeight);
        FrameExtents frame = FrameOf(beside);
        width += frame.left + frame.right;
        GdkRectangle area{0, 0, x + width + 16 + ownWidth, y + ownHeight};
        GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(beside));
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y)) gdk_monitor_get_workarea(monitor, &area);
        // The help window's own frame, as the dialog's (its own is not known before it shows).
        int ownFrameWidth = ownWidth + frame.left + frame.right;
        int ownFrameHeight = ownHeight + frame.top + frame.bottom;
        int left = x + width + 16;
        if (left + ownFrameWidth > area.x + area.width) left = x - 16 - ownFrameWidth >= area.x ? x - 16 - ownFrameWidth : area.x;
        int top = std::min(y, area.y + area.height - ownFrameHeight);
        gtk_window_move(window_, std::max(area.x, left), std::max(area.y, top));
    }

    gtk_text_buffer_set_text(buffer_, "", 0);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer_, &end);
    if (!title.empty()) {
        gtk_text_buffer_insert_with_tags_by_name(buffer_, &end, title.data(), static_cast<gint>(title.size()), "title", nullptr);
        gtk_text_buffer_insert(buffer_, &end, "\n\n", 2);
    }
    gtk_text_buffer_insert(buffer_, &end, text.data(), static_cast<gint>(text.size()));
    if (!keys.empty()) {
        gtk_text_buffer_insert(buffer_, &end, "\n\n", 2);
        gtk_text_buffer_insert_with_tags_by_name(buffer_, &end, keys.data(), static_cast<gint>(keys.size()), "keys", nullptr);
    }
    gtk_widget_realize(GTK_WIDGET(window_));
    // A window of an application of its own for the window manager, as the help viewer is on
    // the home system, so that the modal dialogs (kept above their own application's windows)
    // do not cover it.
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window_));
    gdk_window_set_group(own, own);
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_window_present(window_);
}

void HelpWindow::Close() {
    if (window_ == nullptr) return;
    // Closed by the host: the user did not close it, so no one is told.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    window_ = nullptr;
    buffer_ = nullptr;
    view_ = nullptr;
}

}  // namespace desktop
