/*
 * Opens a modal GTK folder chooser and hands its outcome to a callback, without blocking the
 * caller. ShowFolderChooser sets the dialog up and leaves the callback in a PendingChooser
 * attached to the response signal. Once the user answers, Responded reads the folder, destroys the
 * dialog and only then runs the callback.
 */
#include "folder_chooser.h"

#include <utility>

namespace desktop {
namespace {

struct PendingChooser {
    std::function<void(std::optional<std::string>)> answered;
};

void Responded(GtkDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingChooser*>(data);
    std::optional<std::string> folder;
    if (response == GTK_RESPONSE_ACCEPT) {
        // An accepted dialog can still have no local path to give; the null then leaves `folder`
        // empty, and the caller sees the same nullopt as after a cancel.
        if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            folder = std::string(chosen);
            g_free(chosen);
        }
    }
    // Taken out before the destroy, because the signal connection owns `pending` and goes with the
    // dialog.
    auto answered = std::move(pending->answered);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (answered) answered(std::move(folder));
}

}  // namespace

void ShowFolderChooser(GtkWindow* parent, std::string_view title, std::string_view startFolder,
                       std::function<void(std::optional<std::string>)> answered) {
    // "Target folder : " loses its last three characters and becomes "Target folder"; a title of
    // nothing but spaces and colons ends up empty.
    std::string caption(title);
    // The host's title ends in a space and a colon as a prompt does; a window's title does not.
    while (!caption.empty() && (caption.back() == ' ' || caption.back() == ':')) caption.pop_back();
    GtkWidget* chooser = gtk_file_chooser_dialog_new(caption.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(chooser), TRUE);
    gtk_window_set_position(GTK_WINDOW(chooser), parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(chooser), 720, 480);
    // With no folder to start in it opens at home, not wherever the host happens to run.
    std::string start = startFolder.empty() ? std::string(g_get_home_dir()) : std::string(startFolder);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), start.c_str());

    auto* pending = new PendingChooser{std::move(answered)};
    g_signal_connect_data(chooser, "response", G_CALLBACK(&Responded), pending,
                          [](gpointer data, GClosure*) { delete static_cast<PendingChooser*>(data); }, GConnectFlags{});
    gtk_widget_show_all(chooser);
}

}  // namespace desktop
