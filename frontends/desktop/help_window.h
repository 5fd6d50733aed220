// A help topic in a window of its own beside the dialogs; the dialogs keep working.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string_view>

namespace desktop {

class HelpWindow {
public:
    // `closed` is called when the user closes the window (not when Close() does).
    explicit HelpWindow(std::function<void()> closed) : closed_(std::move(closed)) {}
    ~HelpWindow() { Close(); }
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // Shows the topic, replacing the one shown; `keys` (how to work a dialog) follows the text.
    void Show(GtkWindow* beside, std::string_view title, std::string_view text, std::string_view keys);
    void Close();
    GtkWindow* Window() const { return window_; }

private:
    static void Destroyed(GtkWidget* widget, gpointer data);
    static void CloseClicked(GtkButton* button, gpointer data);
    static gboolean KeyPressed(GtkWidget* widget, GdkEventKey* event, gpointer data);

    std::function<void()> closed_;
    GtkWindow* window_ = nullptr;
    GtkTextBuffer* buffer_ = nullptr;
    GtkWidget* view_ = nullptr;  // the topic's text
};

}  // namespace desktop
