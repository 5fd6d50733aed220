/*
 * Turns a flag word into a modal GTK dialog and hands the chosen button's id to a callback.
 * ShowMessageBox returns without waiting; the answer comes later, when the dialog's response
 * signal reaches Responded. A PendingBox carries the flags and the callback from one to the other.
 * MessageBoxButtons is the one source for the buttons shown, the default among them and what
 * closing the box answers.
 */
#include "message_box.h"

#include "screen_fit.h"

#include <array>
#include <string>
#include <utility>

namespace desktop {
namespace {

// All above zero, so they serve unchanged as GTK response ids: GTK's own, such as the one for a
// closed window, are negative.
constexpr int kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;

constexpr std::array<int, 1> kOkButtons{kOk};
constexpr std::array<int, 2> kOkCancelButtons{kOk, kCancel};
constexpr std::array<int, 3> kAbortRetryIgnoreButtons{kAbort, kRetry, kIgnore};
constexpr std::array<int, 3> kYesNoCancelButtons{kYes, kNo, kCancel};
constexpr std::array<int, 2> kYesNoButtons{kYes, kNo};
constexpr std::array<int, 2> kRetryCancelButtons{kRetry, kCancel};

const char* ButtonLabel(int id) {
    switch (id) {
    case kOk: return "_OK";
    case kCancel: return "_Cancel";
    case kAbort: return "_Abort";
    case kRetry: return "_Retry";
    case kIgnore: return "_Ignore";
    case kYes: return "_Yes";
    case kNo: return "_No";
    default: return "?";
    }
}

// Bits 4 to 7 pick the icon: 0x24 has 0x20 there and gives the question mark. Values other than
// these four give null, for a box without an icon.
const char* IconName(std::uint32_t flags) {
    switch (flags & 0xF0) {
    case 0x10: return "dialog-error";
    case 0x20: return "dialog-question";
    case 0x30: return "dialog-warning";
    case 0x40: return "dialog-information";
    default: return nullptr;
    }
}

// GTK 3 message dialogs show no icon of their own any more; the home system's boxes do, and
// the icon says whether the box tells of an error or asks.
void ShowIcon(GtkMessageDialog* box, std::uint32_t flags) {
    const char* name = IconName(flags);
    if (name == nullptr) return;
    GtkWidget* image = gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(box, image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
}

// Reads the same four bits as IconName, so a new icon value has to be added to both.
GtkMessageType IconOf(std::uint32_t flags) {
    switch (flags & 0xF0) {
    case 0x10: return GTK_MESSAGE_ERROR;
    case 0x20: return GTK_MESSAGE_QUESTION;
    case 0x30: return GTK_MESSAGE_WARNING;
    case 0x40: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
    }
}

// Owned by the signal connection, whose destroy notifier deletes it once the box is gone.
struct PendingBox {
    std::uint32_t flags = 0;
    std::function<void(int)> answered;
};

void Responded(GtkDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingBox*>(data);
    int answer = response > 0 ? response : CloseAnswer(pending->flags);
    if (answer == 0) return;  // a question that has no Cancel is answered by a button only
    // Moved out before the box is destroyed, since that can free `pending`; the callback then runs
    // with the box already gone.
    auto answered = std::move(pending->answered);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    if (answered) answered(answer);
}

// GtkDialog destroys a window closed without a button once it has answered; the box goes only
// when Responded lets it, so that no question ever goes unanswered.
gboolean KeepOpen(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

}  // namespace

std::span<const int> MessageBoxButtons(std::uint32_t flags) {
    switch (flags & 0xF) {
    case 1: return kOkCancelButtons;
    case 2: return kAbortRetryIgnoreButtons;
    case 3: return kYesNoCancelButtons;
    case 4: return kYesNoButtons;
    case 5: return kRetryCancelButtons;
    default: return kOkButtons;
    }
}

// Flags 3 (Yes, No, Cancel) give 2, flags 0 (OK alone) give 1, flags 4 (Yes, No) give 0.
int CloseAnswer(std::uint32_t flags) {
    auto buttons = MessageBoxButtons(flags);
    for (int id : buttons)
        if (id == kCancel) return kCancel;
    return buttons.size() == 1 ? buttons[0] : 0;
}

void ShowMessageBox(GtkWindow* parent, std::string_view text, std::string_view caption, std::uint32_t flags,
                    std::function<void(int)> answered) {
    std::string message(text);
    // The text goes in as an argument, not as the format, so that a percent sign in it shows as it
    // stands.
    GtkWidget* box = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), IconOf(flags),
                                            GTK_BUTTONS_NONE, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), std::string(caption).c_str());
    ShowIcon(GTK_MESSAGE_DIALOG(box), flags);
    gtk_window_set_position(GTK_WINDOW(box), parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    auto buttons = MessageBoxButtons(flags);
    for (int id : buttons) gtk_dialog_add_button(GTK_DIALOG(box), ButtonLabel(id), id);
    // Bits 8 to 11 hold the default button's index from the left: 0x104 makes No the default. An
    // index past the last button, as in 0x201 with its two buttons, falls back to the first.
    std::size_t defaultIndex = (flags & 0xF00) >> 8;
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons[defaultIndex]);
    GtkWidget* defaultButton = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), buttons[defaultIndex]);
    if (defaultButton != nullptr) gtk_widget_grab_focus(defaultButton);
    // Only a hint to the window manager, so Responded still has to refuse a close that gets
    // through.
    gtk_window_set_deletable(GTK_WINDOW(box), CloseAnswer(flags) != 0);

    auto* pending = new PendingBox{flags, std::move(answered)};
    g_signal_connect_data(box, "response", G_CALLBACK(&Responded), pending,
                          [](gpointer data, GClosure*) { delete static_cast<PendingBox*>(data); }, GConnectFlags{});
    g_signal_connect(box, "delete-event", G_CALLBACK(&KeepOpen), nullptr);
    KeepWholeOnScreen(GTK_WINDOW(box));
    gtk_widget_show_all(box);
}

}  // namespace desktop
