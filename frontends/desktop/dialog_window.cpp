#include "dialog_window.h"

#include "accessible_combo.h"
#include "mnemonic_text.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

namespace desktop {

using talwin::wire::Action;
using talwin::wire::ActionKind;

struct DialogWindow::ControlWidget {
    DialogWindow* dialog = nullptr;
    Handle handle = 0;
    ControlKind kind = ControlKind::Other;
    GtkWidget* outer = nullptr;        // what stands in the dialog's GtkFixed
    GtkWidget* focusTarget = nullptr;  // what takes the keyboard focus
    GtkWidget* sentinel = nullptr;     // a radio group's hidden partner: checked when none of it is
    bool ownsSentinel = false;         // the first radio button of a group holds its partner
    // A list box's rows. This struct holds a reference of its own beside the tree view's, given up
    // in Build and in the destructor.
    GtkListStore* store = nullptr;
    // Compared with the model's entries on each sync, so that rows are filled again only when they
    // differ.
    std::vector<std::string> entries;  // what the list or drop-down list shows
    std::string label;                 // the text the widget shows, as the host sent it
    // Oldest first. SyncControl looks a returning text up here to tell an echo of the user's
    // typing from a text the host set itself.
    std::deque<std::string> editsInFlight;  // texts sent to the host and not yet seen back
    // In bytes; zero or less means no limit.
    int textLimit = 0;
};

namespace {

// While the program itself changes a widget, the widget's signals are no user's gesture.
class SyncScope {
public:
    // A depth and not a flag, because scopes nest: Build calls Sync inside its own scope, and when
    // Sync's scope ends the depth goes from 2 back to 1, so signals stay muted until Build is
    // done.
    explicit SyncScope(int& depth) : depth_(depth) { ++depth_; }
    ~SyncScope() { --depth_; }
    SyncScope(const SyncScope&) = delete;
    SyncScope& operator=(const SyncScope&) = delete;

private:
    int& depth_;
};

bool IsButtonKind(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

bool IsPushButton(ControlKind kind) { return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton; }

AtkObject* Accessible(GtkWidget* widget) { return gtk_widget_get_accessible(widget); }

// The bytes of `text` that fit in `room`, cut at a character boundary.
std::size_t FittingBytes(const char* text, std::size_t length, std::size_t room) {
    // For "aé", three bytes in UTF-8, and a room of 2, `end` falls on the second byte of "é",
    // steps back once and 1 is returned, so only "a" fits. Reading *end stays within the text
    // because length is greater than room here. A room of 0 gives 0.
    if (length <= room) return length;
    const char* end = text + room;
    // Back to the start of the character that `end` falls in.
    while (end > text && (static_cast<unsigned char>(*end) & 0xC0) == 0x80) --end;
    return static_cast<std::size_t>(end - text);
}

// The text's width in the label's font, in pixels.
int NaturalWidth(GtkLabel* label) {
    // Measured in a fresh layout, since the label's own may already be ellipsized to the width it
    // was given. The text read here has the mnemonic underscores taken out, so they add no width.
    PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(label), gtk_label_get_text(label));
    int natural = 0;
    pango_layout_get_pixel_size(layout, &natural, nullptr);
    g_object_unref(layout);
    return natural;
}

// Where a one-line label may end: the desktop's font is rarely as narrow as the one the
// templates were laid out in, so a label may run on into the empty room after it on its line,
// up to the next control (or the dialog's edge), and is cut with an ellipsis beyond that.
int LabelRoom(const DialogModel& dialog, std::size_t label, BaseUnits base, int clientWidth) {
    // The other controls are compared in dialog units and only the result is in pixels. With a
    // base x of 8, a label starting at unit 7 (pixel 14) and the next control at unit 60 (pixel
    // 120) leave 120 - 14 - 2 = 104 pixels, the 2 being a gap before the neighbour.
    const Rect& box = dialog.controls[label].units;
    int room = clientWidth;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const Rect& other = dialog.controls[i].units;
        if (i == label || !dialog.controls[i].visible || other.left < box.right) continue;
        // Only controls that overlap the label's height share its line. Edges that merely touch do
        // not count: a label from 10 to 18 is not limited by a control whose top is 18.
        if (other.top >= box.bottom || box.top >= other.bottom) continue;
        room = std::min(room, UnitsToPixels(other, base).left);
    }
    return room - UnitsToPixels(box, base).left - 2;
}

}  // namespace

// The GTK signal handlers, with access to the window's insides.
struct Signals {
    using ControlWidget = DialogWindow::ControlWidget;

    static void EditChanged(GtkEditable* editable, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        DialogWindow& dialog = *control->dialog;
        if (dialog.syncing_ > 0) return;
        std::string text = gtk_entry_get_text(GTK_ENTRY(editable));
        // Queued before it is sent, so that the text is already known here when a view carrying it
        // comes back.
        control->editsInFlight.push_back(text);
        Action action;
        action.kind = ActionKind::EditText;
        action.control = control->handle;
        action.text = std::move(text);
        dialog.Send(std::move(action));
    }

    // A text limit stops typing and pasting, in bytes as the host counts them.
    static void EditInsert(GtkEditable* editable, gchar* text, gint length, gint* position, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        // A text the host sets goes in whole; the limit is for the user's input only.
        if (control->textLimit <= 0 || control->dialog->syncing_ > 0) return;
        std::size_t bytes = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
        std::size_t current = std::strlen(gtk_entry_get_text(GTK_ENTRY(editable)));
        std::size_t limit = static_cast<std::size_t>(control->textLimit);
        // The box may already hold more than the limit, as the host's own text is not cut, and an
        // unsigned subtraction would then wrap round to a huge room. With a limit of 8 and 6 bytes
        // present, a paste of 5 ASCII bytes has a room of 2 and keeps its first two.
        std::size_t room = current >= limit ? 0 : limit - current;
        if (bytes <= room) return;
        std::size_t fitting = FittingBytes(text, bytes, room);
        // Stopping the emission keeps GTK's default handler from inserting the whole text. The
        // part that fits is inserted by a second call, with this handler blocked so that it does
        // not judge its own insertion. Passing `position` on moves the caller's cursor past what
        // really went in.
        g_signal_stop_emission_by_name(editable, "insert-text");
        gtk_widget_error_bell(GTK_WIDGET(editable));
        if (fitting == 0) return;
        g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(&EditInsert), data);
        gtk_editable_insert_text(editable, text, static_cast<gint>(fitting), position);
        g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(&EditInsert), data);
    }

    static void ButtonClicked(GtkButton*, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        DialogWindow& dialog = *control->dialog;
        if (dialog.syncing_ > 0) return;
        // GTK clicks the radio button it unchecks when another of its group is clicked: that
        // is no gesture of the user's.
        if (control->kind == ControlKind::RadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control->outer))) {
            dialog.ScheduleResync();
            return;
        }
        Action action;
        action.kind = ActionKind::Click;
        action.control = control->handle;
        dialog.Send(std::move(action));
        // A check box or radio button shows what the host says, not what GTK toggled.
        dialog.ScheduleResync();
    }

    static void ComboChanged(GtkComboBox* combo, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        DialogWindow& dialog = *control->dialog;
        if (dialog.syncing_ > 0) return;
        int index = gtk_combo_box_get_active(combo);
        // No active row, as when the entries are cleared, is not a choice.
        if (index < 0) return;
        Action action;
        action.kind = ActionKind::Choose;
        action.control = control->handle;
        action.index = index;
        dialog.Send(std::move(action));
        // Until the host's next view the box goes back to the selection in the model, so a choice
        // the host turns down does not stay on the screen.
        dialog.ScheduleResync();
    }

    // Only the program selects rows, after the host said so. A click or a key is sent on by
    // the handlers below; a selection asked for with no event of the user's behind it (a screen
    // reader's, through the accessibility bridge) goes to the host as the same toggle.
    static gboolean SelectionAllowed(GtkTreeSelection* selection, GtkTreeModel*, GtkTreePath* path, gboolean selected,
                                     gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        // SyncControl selects and unselects rows through this same function, so its changes have
        // to be let through.
        if (control->dialog->syncing_ > 0) return TRUE;
        GdkEvent* event = gtk_get_current_event();
        if (event != nullptr) {
            // gtk_get_current_event hands out a copy that the caller must free.
            gdk_event_free(event);
            return FALSE;
        }
        bool multiple = gtk_tree_selection_get_mode(selection) == GTK_SELECTION_MULTIPLE;
        // `selected` is the row's state before the change. In a multiple-selection list, asking
        // about a selected row means unselecting it, which is a toggle too; in a single-selection
        // list such a request sends nothing.
        if (!selected || multiple) SendToggle(*control, gtk_tree_path_get_indices(path)[0]);
        return FALSE;
    }

    static int RowAt(GtkTreeView* tree, double x, double y) {
        GtkTreePath* path = nullptr;
        if (!gtk_tree_view_get_path_at_pos(tree, static_cast<gint>(x), static_cast<gint>(y), &path, nullptr, nullptr, nullptr))
            return -1;
        // The list is flat, so the path's first index is the row number, which is also the entry's
        // index in the model.
        int index = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return index;
    }

    static int CursorRow(GtkTreeView* tree) {
        GtkTreePath* path = nullptr;
        gtk_tree_view_get_cursor(tree, &path, nullptr);
        // No cursor has been placed yet, for example in an empty list; callers take -1 as nothing
        // to send.
        if (path == nullptr) return -1;
        int index = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return index;
    }

    // Used for both kinds of list. Nothing changes on the screen here: the row is drawn selected
    // or not when SyncControl next compares it with the model.
    static void SendToggle(ControlWidget& control, int index) {
        Action action;
        action.kind = ActionKind::ToggleItem;
        action.control = control.handle;
        action.index = index;
        control.dialog->Send(std::move(action));
    }

    // A click on a row of a multiple-selection list toggles it, as on the home system; GTK
    // still moves its cursor there.
    static gboolean ListPressed(GtkWidget* widget, GdkEventButton* event, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        // A double click brings two plain presses and then a GDK_2BUTTON_PRESS; leaving that last
        // one out makes it two toggles and not three.
        if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
        int index = RowAt(GTK_TREE_VIEW(widget), event->x, event->y);
        bool multiple = gtk_tree_selection_get_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget))) == GTK_SELECTION_MULTIPLE;
        // A single-selection list is left to ListCursorChanged, so that one click does not send
        // two actions. Returning FALSE in either case lets GTK go on and move its cursor.
        if (index >= 0 && multiple) SendToggle(*control, index);
        return FALSE;
    }

    static gboolean ListKey(GtkWidget* widget, GdkEventKey* event, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        // Space gets here because KeyPressed on the window, which sees keys first, takes only
        // letters and digits besides its named keys. Shift+Space counts as Space; with Ctrl or Alt
        // the key is left to GTK.
        if (event->keyval != GDK_KEY_space || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
        int index = CursorRow(GTK_TREE_VIEW(widget));
        if (index >= 0) SendToggle(*control, index);
        // Taken even when no row has the cursor, so that the tree view's own handling of Space
        // does not run.
        return TRUE;
    }

    // In a single-selection list the row the user moves to is the one selected.
    static void ListCursorChanged(GtkTreeView* tree, gpointer data) {
        auto* control = static_cast<ControlWidget*>(data);
        if (control->dialog->syncing_ > 0) return;
        // In a multiple-selection list moving the cursor selects nothing; there ListPressed and
        // ListKey send the toggles.
        if (gtk_tree_selection_get_mode(gtk_tree_view_get_selection(tree)) == GTK_SELECTION_MULTIPLE) return;
        // Only a key or a click of the user's selects; GTK's own placing of its cursor does not.
        GdkEvent* event = gtk_get_current_event();
        if (event == nullptr) return;
        bool gesture = event->type == GDK_KEY_PRESS || event->type == GDK_BUTTON_PRESS;
        gdk_event_free(event);
        int index = CursorRow(tree);
        if (gesture && index >= 0) SendToggle(*control, index);
    }

    // Whoever moved the focus (the user or the host's view), a screen reader hears of it.
    static void ComboFocus(GtkWindow*, GtkWidget* widget, gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        ControlWidget* control = widget != nullptr ? dialog->ControlOf(widget) : nullptr;
        GtkWidget* combo = control != nullptr && control->kind == ControlKind::ComboBox ? control->outer : nullptr;
        if (combo == dialog->focusedCombo_) return;
        if (dialog->focusedCombo_ != nullptr) NotifyComboFocus(dialog->focusedCombo_, false);
        dialog->focusedCombo_ = combo;
        if (combo != nullptr) NotifyComboFocus(combo, true);
    }

    static void FocusMoved(GtkWindow*, GtkWidget* widget, gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        // A null widget means that nothing in the window has the focus now, which the host is not
        // told.
        if (dialog->syncing_ > 0 || widget == nullptr) return;
        ControlWidget* control = dialog->ControlOf(widget);
        // A focus the host already has on record is not reported again, and a widget that belongs
        // to no control has no handle to report.
        if (control == nullptr || control->handle == dialog->model_.focus) return;
        Action action;
        action.kind = ActionKind::Focus;
        action.control = control->handle;
        dialog->Send(std::move(action));
    }

    static gboolean KeyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        if (dialog->holding_) {
            dialog->heldKeys_.push_back(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
            return TRUE;
        }
        const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
        const bool shift = (modifiers & GDK_SHIFT_MASK) != 0;
        const ControlModel* focused = dialog->FocusedModel();
        switch (event->keyval) {
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Tab:
        case GDK_KEY_ISO_Left_Tab:
            if ((modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
            dialog->HoldKeys(dialog->SendSimple(ActionKind::PressTab, shift || event->keyval == GDK_KEY_ISO_Left_Tab));
            return TRUE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            dialog->HoldKeys(dialog->SendSimple(ActionKind::PressEnter));
            return TRUE;
        case GDK_KEY_Escape:
            dialog->HoldKeys(dialog->SendSimple(ActionKind::PressEscape));
            return TRUE;
        case GDK_KEY_F1:
            dialog->SendSimple(ActionKind::PressHelp);
            return TRUE;
        case GDK_KEY_Up:
        case GDK_KEY_Down:
        case GDK_KEY_Left:
        case GDK_KEY_Right:
        case GDK_KEY_KP_Up:
        case GDK_KEY_KP_Down:
        case GDK_KEY_KP_Left:
        case GDK_KEY_KP_Right:
            if (focused != nullptr && (focused->dialogCode & kWantsArrows) != 0) return FALSE;
            if (modifiers != 0) return FALSE;
            dialog->HoldKeys(dialog->SendSimple(ActionKind::PressArrow, event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_Left ||
                                                                            event->keyval == GDK_KEY_KP_Up ||
                                                                            event->keyval == GDK_KEY_KP_Left));
            return TRUE;
        default:
            break;
        }
        gunichar character = gdk_keyval_to_unicode(event->keyval);
        if (character == 0 || character >= 0x80 || !g_ascii_isalnum(static_cast<gchar>(character))) return FALSE;
        auto key = static_cast<std::uint8_t>(g_ascii_tolower(static_cast<gchar>(character)));
        // Alt+letter anywhere; a plain letter too where the focus is on a button, which takes no text.
        bool alt = modifiers == GDK_MOD1_MASK || modifiers == (GDK_MOD1_MASK | GDK_SHIFT_MASK);
        bool onButton = modifiers == 0 && focused != nullptr && IsButtonKind(focused->kind);
        if (!alt && !onButton) return FALSE;
        dialog->HoldKeys(dialog->SendSimple(ActionKind::PressMnemonic, false, key));
        return TRUE;
    }

    // Closing the window is Esc, as the system menu's Close is on the home system.
    static gboolean CloseAsked(GtkWidget*, GdkEvent*, gpointer data) {
        static_cast<DialogWindow*>(data)->SendSimple(ActionKind::PressEscape);
        // TRUE keeps GTK from destroying the window, which stays until this object's destructor
        // takes it down.
        return TRUE;
    }

    static gboolean Drawn(GtkWidget*, cairo_t*, gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        // Only the first drawing queues the callback. It waits for an idle moment, so that the
        // caller's function does not run in the middle of a draw.
        if (!dialog->drawn_) {
            dialog->drawn_ = true;
            g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &FirstFrameReached, dialog, nullptr);
        }
        return FALSE;
    }

    static gboolean FirstFrameReached(gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        // The server has what was drawn once a round trip has come back.
        gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(dialog->window_)));
        // The callback is taken out of the member before it is called, so it runs once, and the
        // dialog is not touched again after the call.
        if (dialog->firstFrame_) std::exchange(dialog->firstFrame_, nullptr)();
        return G_SOURCE_REMOVE;
    }

    // The letters are underlined all the time, as the templates' users know them; GTK would
    // show them only while Alt is held.
    static void MnemonicsShown(GObject* window, GParamSpec*, gpointer) {
        // Setting the property raises this same notification again; the test ends the round, as
        // the second call finds it already on.
        if (!gtk_window_get_mnemonics_visible(GTK_WINDOW(window))) gtk_window_set_mnemonics_visible(GTK_WINDOW(window), TRUE);
    }

    static void Realized(GtkWidget*, gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        // SetBusy can only note its value while the window has no GdkWindow, so the cursor asked
        // for before that is put on here.
        dialog->SetBusy(dialog->busy_);
    }

    static gboolean Resync(gpointer data) {
        auto* dialog = static_cast<DialogWindow*>(data);
        // Cleared first, so that a resync asked for from now on queues a new idle call.
        dialog->resync_ = 0;
        dialog->Sync();
        return G_SOURCE_REMOVE;
    }
};

DialogWindow::DialogWindow(const DialogModel& model, BaseUnits base, ActionSink sink)
    : model_(model), base_(base), sink_(std::move(sink)) {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window_)), "talsetup-dialog");
    gtk_window_set_type_hint(window_, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(window_, FALSE);
    gtk_window_set_modal(window_, TRUE);
    gtk_window_set_skip_taskbar_hint(window_, model.owner != 0);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(&Signals::KeyPressed), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(&Signals::CloseAsked), this);
    g_signal_connect(window_, "set-focus", G_CALLBACK(&Signals::FocusMoved), this);
    g_signal_connect_after(window_, "set-focus", G_CALLBACK(&Signals::ComboFocus), this);
    // A dialog to a screen reader, not an application's main window.
    atk_object_set_role(Accessible(GTK_WIDGET(window_)), ATK_ROLE_DIALOG);
    g_signal_connect_after(window_, "draw", G_CALLBACK(&Signals::Drawn), this);
    g_signal_connect(window_, "realize", G_CALLBACK(&Signals::Realized), this);
    gtk_window_set_mnemonics_visible(window_, TRUE);
    g_signal_connect(window_, "notify::mnemonics-visible", G_CALLBACK(&Signals::MnemonicsShown), nullptr);
    Build();
}

DialogWindow::~DialogWindow() {
    if (resync_ != 0) g_source_remove(resync_);
    for (GdkEvent* event : heldKeys_) gdk_event_free(event);
    g_idle_remove_by_data(this);
    SyncScope scope(syncing_);
    for (auto& control : controls_) {
        if (control->ownsSentinel) {
            gtk_widget_destroy(control->sentinel);
            g_object_unref(control->sentinel);
        }
        if (control->store != nullptr) g_object_unref(control->store);
    }
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
}

std::uint32_t DialogWindow::Send(Action action) {
    action.dialog = model_.handle;
    return sink_ ? sink_(std::move(action)) : 0;
}

std::uint32_t DialogWindow::SendSimple(ActionKind kind, bool backwards, std::uint8_t key) {
    Action action;
    action.kind = kind;
    action.backwards = backwards;
    action.key = key;
    return Send(std::move(action));
}

void DialogWindow::HoldKeys(std::uint32_t until) {
    // Nothing went out (the host is gone): there is nothing to wait for.
    if (until == 0) return;
    holding_ = true;
    holdUntil_ = until;
}

void DialogWindow::Applied(std::uint32_t sequence) {
    if (holding_ && sequence >= holdUntil_) ReleaseKeys();
}

void DialogWindow::ReleaseKeys() {
    holding_ = false;
    // Each key as if it came now; one that moves the focus holds the rest again.
    while (!heldKeys_.empty() && !holding_) {
        GdkEvent* event = heldKeys_.front();
        heldKeys_.pop_front();
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

void DialogWindow::ScheduleResync() {
    // Gestures that come before the idle call share one Sync. It is put off because the caller is
    // still inside a GTK signal, and the widget should finish its own change before it is set
    // back.
    if (resync_ == 0) resync_ = g_idle_add(&Signals::Resync, this);
}

const ControlModel* DialogWindow::FocusedModel() const {
    for (const ControlModel& control : model_.controls)
        if (control.handle == model_.focus && model_.focus != 0) return &control;
    return nullptr;
}

DialogWindow::ControlWidget* DialogWindow::ControlOf(GtkWidget* widget) {
    // The focus may sit on a part inside a control, such as the button within a combo box, so
    // ancestors are checked as well. Controls with no focus target, such as labels and group
    // boxes, are passed over.
    for (auto& control : controls_) {
        if (control->focusTarget == nullptr) continue;
        if (widget == control->focusTarget || gtk_widget_is_ancestor(widget, control->focusTarget) ||
            widget == control->outer || gtk_widget_is_ancestor(widget, control->outer))
            return control.get();
    }
    return nullptr;
}

// The widget a control is drawn with, and what of its style that widget cannot change later;
// the rest (text, check, enabled, shown, which push button is the default) is updated in place.
bool SameWidget(const ControlModel& a, const ControlModel& b) {
    // A push button and a default push button are the same widget, as Sync makes the default one
    // from the model's enterButton. A change of handle or of place needs a rebuild, because only
    // Build connects handles and positions widgets.
    auto widgetOf = [](ControlKind kind) { return kind == ControlKind::DefaultPushButton ? ControlKind::PushButton : kind; };
    if (a.handle != b.handle || a.units != b.units || widgetOf(a.kind) != widgetOf(b.kind)) return false;
    switch (a.kind) {
    case ControlKind::Edit: return (a.style & (kEditPassword | kEditReadOnly)) == (b.style & (kEditPassword | kEditReadOnly));
    case ControlKind::Static: return (a.style & 0x3) == (b.style & 0x3);
    default: return true;
    }
}

// Compared index by index, so the same controls in another order count as a new shape. Sync
// depends on this, as it pairs widgets and models by index.
bool DialogWindow::SameShape(const DialogModel& model) const {
    if (model.controls.size() != model_.controls.size()) return false;
    for (std::size_t i = 0; i < model.controls.size(); ++i)
        if (!SameWidget(model.controls[i], model_.controls[i])) return false;
    return true;
}

void DialogWindow::Build() {
    SyncScope scope(syncing_);
    if (fixed_ != nullptr) {
        for (auto& control : controls_) {
            if (control->ownsSentinel) {
                gtk_widget_destroy(control->sentinel);
                g_object_unref(control->sentinel);
            }
            if (control->store != nullptr) g_object_unref(control->store);
        }
        controls_.clear();
        focusedCombo_ = nullptr;
        gtk_widget_destroy(fixed_);
    }
    fixed_ = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window_), fixed_);

    int right = Width(model_.client) * base_.x;
    int bottom = Height(model_.client) * base_.y;

    // Group boxes go in first, so that every control stands on top of the frame around it.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < model_.controls.size(); ++i)
        if (model_.controls[i].kind == ControlKind::GroupBox) order.push_back(i);
    for (std::size_t i = 0; i < model_.controls.size(); ++i)
        if (model_.controls[i].kind != ControlKind::GroupBox) order.push_back(i);

    controls_.resize(model_.controls.size());
    std::vector<GtkWidget*> labels(model_.controls.size(), nullptr);
    for (std::size_t i : order) {
        const ControlModel& model = model_.controls[i];
        auto control = std::make_unique<ControlWidget>();
        control->dialog = this;
        control->handle = model.handle;
        control->kind = model.kind;
        control->label = model.text;
        Rect pixels = UnitsToPixels(model.units, base_);
        int width = std::max(1, Width(pixels));
        int height = std::max(1, Height(pixels));
        GtkWidget* widget = nullptr;
        switch (model.kind) {
        case ControlKind::Edit: {
            widget = gtk_entry_new();
            gtk_entry_set_has_frame(GTK_ENTRY(widget), TRUE);
            gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
            gtk_entry_set_visibility(GTK_ENTRY(widget), (model.style & kEditPassword) == 0);
            gtk_editable_set_editable(GTK_EDITABLE(widget), (model.style & kEditReadOnly) == 0);
            gtk_entry_set_text(GTK_ENTRY(widget), model.text.c_str());
            g_signal_connect(widget, "changed", G_CALLBACK(&Signals::EditChanged), control.get());
            g_signal_connect(widget, "insert-text", G_CALLBACK(&Signals::EditInsert), control.get());
            control->focusTarget = widget;
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            widget = gtk_button_new_with_mnemonic(GtkMnemonicLabel(model.text).c_str());
            gtk_widget_set_can_default(widget, TRUE);
            g_signal_connect(widget, "clicked", G_CALLBACK(&Signals::ButtonClicked), control.get());
            control->focusTarget = widget;
            break;
        case ControlKind::CheckBox:
            widget = gtk_check_button_new_with_mnemonic(GtkMnemonicLabel(model.text).c_str());
            g_signal_connect(widget, "clicked", G_CALLBACK(&Signals::ButtonClicked), control.get());
            control->focusTarget = widget;
            break;
        case ControlKind::RadioButton:
            // Joined to its group, with the group's partner, once every control is made.
            widget = gtk_radio_button_new_with_mnemonic(nullptr, GtkMnemonicLabel(model.text).c_str());
            g_signal_connect(widget, "clicked", G_CALLBACK(&Signals::ButtonClicked), control.get());
            control->focusTarget = widget;
            break;
        case ControlKind::GroupBox: {
            widget = gtk_frame_new(nullptr);
            GtkWidget* label = gtk_label_new_with_mnemonic(GtkMnemonicLabel(model.text).c_str());
            gtk_frame_set_label_widget(GTK_FRAME(widget), label);
            gtk_frame_set_label_align(GTK_FRAME(widget), 0.03f, 0.5f);
            labels[i] = label;
            break;
        }
        case ControlKind::Static: {
            widget = gtk_label_new_with_mnemonic(GtkMnemonicLabel(model.text).c_str());
            float xalign = (model.style & 0x3) == kStaticRight ? 1.0f : (model.style & 0x3) == kStaticCentre ? 0.5f : 0.0f;
            gtk_label_set_xalign(GTK_LABEL(widget), xalign);
            gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
            // A label of one line in the template stays on one line; taller ones wrap.
            if (Height(model.units) >= 16) {
                gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
                gtk_label_set_max_width_chars(GTK_LABEL(widget), 1);
            } else {
                gtk_label_set_ellipsize(GTK_LABEL(widget), PANGO_ELLIPSIZE_END);
                width = std::max(width, std::min(NaturalWidth(GTK_LABEL(widget)),
                                                 LabelRoom(model_, i, base_, Width(model_.client) * base_.x)));
            }
            labels[i] = widget;
            break;
        }
        case ControlKind::ComboBox: {
            widget = NewAccessibleComboBoxText();
            for (const std::string& entry : model.entries) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), entry.c_str());
            control->entries = model.entries;
            gtk_combo_box_set_active(GTK_COMBO_BOX(widget), model.currentSelection);
            g_signal_connect(widget, "changed", G_CALLBACK(&Signals::ComboChanged), control.get());
            // A drop-down list's template height holds its open list; closed it is one line.
            height = -1;
            control->focusTarget = widget;
            break;
        }
        case ControlKind::ListBox: {
            control->store = gtk_list_store_new(1, G_TYPE_STRING);
            GtkWidget* tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(control->store));
            gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
            gtk_tree_view_set_enable_search(GTK_TREE_VIEW(tree), FALSE);
            GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
            gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(tree), -1, "", renderer, "text", 0, nullptr);
            GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(tree));
            gtk_tree_selection_set_mode(selection, model.multipleSelection ? GTK_SELECTION_MULTIPLE : GTK_SELECTION_SINGLE);
            gtk_tree_selection_set_select_function(selection, &Signals::SelectionAllowed, control.get(), nullptr);
            g_signal_connect(tree, "button-press-event", G_CALLBACK(&Signals::ListPressed), control.get());
            g_signal_connect(tree, "key-press-event", G_CALLBACK(&Signals::ListKey), control.get());
            g_signal_connect(tree, "cursor-changed", G_CALLBACK(&Signals::ListCursorChanged), control.get());
            widget = gtk_scrolled_window_new(nullptr, nullptr);
            gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
            gtk_container_add(GTK_CONTAINER(widget), tree);
            control->focusTarget = tree;
            // A list of entries to a screen reader, as the list box is, not a table of one column.
            atk_object_set_role(Accessible(tree), ATK_ROLE_LIST);
            break;
        }
        case ControlKind::Other:
            widget = gtk_frame_new(nullptr);
            break;
        }
        gtk_widget_set_size_request(widget, width, height);
        gtk_fixed_put(GTK_FIXED(fixed_), widget, pixels.left, pixels.top);
        control->outer = widget;
        right = std::max(right, pixels.right);
        bottom = std::max(bottom, pixels.top + std::max(height, 0));
        controls_[i] = std::move(control);
    }

    GroupRadioButtons();
    DescribeForScreenReaders(labels);

    clientWidth_ = right;
    clientHeight_ = bottom;
    gtk_widget_set_size_request(fixed_, clientWidth_, clientHeight_);
    gtk_widget_show_all(fixed_);
    Sync();
}

void DialogWindow::GroupRadioButtons() {
    ControlWidget* first = nullptr;  // the group's first radio button
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        ControlWidget& control = *controls_[i];
        if (control.kind != ControlKind::RadioButton) {
            first = nullptr;
            continue;
        }
        if (first == nullptr || model_.controls[i].groupStart) {
            // Each radio button's check is the host's; the partner is checked while none is.
            first = &control;
            control.sentinel = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(control.outer));
            g_object_ref_sink(control.sentinel);
            control.ownsSentinel = true;
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.sentinel), TRUE);
            continue;
        }
        gtk_radio_button_join_group(GTK_RADIO_BUTTON(control.outer), GTK_RADIO_BUTTON(first->outer));
        control.sentinel = first->sentinel;
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.sentinel), TRUE);
    }
}

void DialogWindow::DescribeForScreenReaders(const std::vector<GtkWidget*>& labels) {
    for (std::size_t i = 0; i < model_.controls.size(); ++i) {
        ControlWidget& control = *controls_[i];
        const ControlModel& model = model_.controls[i];
        // Each control belongs to the group box around it.
        int group = GroupBoxOf(model_, static_cast<int>(i));
        if (group >= 0) {
            AtkObject* frame = Accessible(controls_[group]->outer);
            AtkObject* member = Accessible(control.focusTarget != nullptr ? control.focusTarget : control.outer);
            atk_object_add_relationship(member, ATK_RELATION_NODE_CHILD_OF, frame);
            atk_object_add_relationship(frame, ATK_RELATION_NODE_PARENT_OF, member);
        }
        if (control.focusTarget == nullptr) continue;
        // Each box is named by the label that stands before it, and that label's mnemonic
        // points at it (the key itself is the host's).
        int label = LabelFor(model_, static_cast<int>(i));
        AtkObject* accessible = Accessible(control.focusTarget);
        if (label >= 0) {
            atk_object_set_name(accessible, PlainLabel(model_.controls[label].text).c_str());
            if (labels[label] != nullptr) {
                gtk_label_set_mnemonic_widget(GTK_LABEL(labels[label]), control.focusTarget);
                atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, Accessible(labels[label]));
            }
        } else if (IsButtonKind(control.kind)) {
            std::string name = PlainLabel(model.text);
            // A button without a word ("...") is named for what it does to the box before it.
            bool wordless = std::none_of(name.begin(), name.end(), [](char c) { return g_ascii_isalnum(c) || (c & 0x80) != 0; });
            int box = wordless ? BoxBefore(model_, static_cast<int>(i)) : -1;
            if (wordless) {
                int boxLabel = box >= 0 ? LabelFor(model_, box) : -1;
                std::string what = boxLabel >= 0 ? PlainLabel(model_.controls[boxLabel].text) : std::string();
                while (!what.empty() && (what.back() == ':' || what.back() == ' ')) what.pop_back();
                name = what.empty() ? "Browse" : "Browse for " + what;
                atk_object_set_description(accessible, PlainLabel(model.text).c_str());
                if (box >= 0) atk_object_add_relationship(accessible, ATK_RELATION_CONTROLLER_FOR, Accessible(controls_[box]->focusTarget));
            }
            atk_object_set_name(accessible, name.c_str());
        }
    }
}

void DialogWindow::Update(const DialogModel& model) {
    bool rebuild = !SameShape(model);
    model_ = model;
    if (rebuild) {
        Build();
    } else {
        Sync();
    }
}

// Brings the widgets to what model_ says and touches only what differs, so that an unchanged box
// keeps its cursor and its selection. It can be run again at any time, as ScheduleResync does
// after a click.
void DialogWindow::Sync() {
    SyncScope scope(syncing_);
    if (gtk_window_get_title(window_) == nullptr || model_.title != gtk_window_get_title(window_))
        gtk_window_set_title(window_, model_.title.c_str());
    for (std::size_t i = 0; i < controls_.size() && i < model_.controls.size(); ++i) SyncControl(*controls_[i], model_.controls[i]);

    GtkWidget* enter = nullptr;
    // A handle of 0 means that no button answers Enter; then, or when the handle belongs to no
    // push button, the window's default is cleared.
    for (auto& control : controls_)
        if (control->handle == model_.enterButton && model_.enterButton != 0 && IsPushButton(control->kind)) enter = control->outer;
    if (gtk_window_get_default_widget(window_) != enter) {
        if (enter != nullptr) {
            gtk_widget_grab_default(enter);
        } else {
            gtk_window_set_default(window_, nullptr);
        }
    }
    // Last, because SyncFocus looks at whether the control is shown and enabled, which the loop
    // above has just set.
    SyncFocus();
}

void DialogWindow::SyncControl(ControlWidget& control, const ControlModel& model) {
    GtkWidget* widget = control.outer;
    if (gtk_widget_get_visible(widget) != static_cast<gboolean>(model.visible)) gtk_widget_set_visible(widget, model.visible);
    if (gtk_widget_get_sensitive(widget) != static_cast<gboolean>(model.enabled)) gtk_widget_set_sensitive(widget, model.enabled);

    switch (control.kind) {
    case ControlKind::Edit: {
        control.textLimit = model.textLimit;
        auto& inFlight = control.editsInFlight;
        if (!inFlight.empty()) {
            // Say the user typed "a", "ab", "abc" and the host's view now has "ab": "a" and "ab"
            // leave the queue, "abc" remains and the box is left alone. When "abc" comes back the
            // queue is empty and the texts agree. A text that is not in the queue is taken as the
            // host's own, so the queue is dropped and the box shows it.
            auto seen = std::find(inFlight.begin(), inFlight.end(), model.text);
            if (seen != inFlight.end()) {
                inFlight.erase(inFlight.begin(), seen + 1);
                // The user has typed on since: what the host saw is already behind the box.
                if (!inFlight.empty()) break;
            } else {
                inFlight.clear();
            }
        }
        GtkEntry* entry = GTK_ENTRY(widget);
        if (model.text != gtk_entry_get_text(entry)) {
            gtk_entry_set_text(entry, model.text.c_str());
            // Setting the text puts the cursor at the start; -1 moves it to the end.
            gtk_editable_set_position(GTK_EDITABLE(entry), -1);
        }
        break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        if (model.text != control.label) {
            gtk_button_set_label(GTK_BUTTON(widget), GtkMnemonicLabel(model.text).c_str());
            // Build named the button from its old text, so the name a screen reader reads has to
            // follow the new one.
            atk_object_set_name(Accessible(widget), PlainLabel(model.text).c_str());
            control.label = model.text;
        }
        if (control.kind == ControlKind::CheckBox) {
            GtkToggleButton* toggle = GTK_TOGGLE_BUTTON(widget);
            // 1 is checked and 2 is the mixed state, which GTK keeps as a separate flag; in the
            // mixed state the box is therefore unchecked and inconsistent.
            bool checked = model.check == kChecked;
            bool mixed = model.check == 2;
            if (gtk_toggle_button_get_active(toggle) != static_cast<gboolean>(checked)) gtk_toggle_button_set_active(toggle, checked);
            if (gtk_toggle_button_get_inconsistent(toggle) != static_cast<gboolean>(mixed)) gtk_toggle_button_set_inconsistent(toggle, mixed);
        } else if (control.kind == ControlKind::RadioButton) {
            // GTK clears a radio button only when another in its group is checked, so unchecking
            // is done by checking the sentinel.
            bool checked = model.check == kChecked;
            if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) != static_cast<gboolean>(checked))
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checked ? widget : control.sentinel), TRUE);
        }
        break;
    case ControlKind::GroupBox:
        if (model.text != control.label) {
            gtk_label_set_text_with_mnemonic(GTK_LABEL(gtk_frame_get_label_widget(GTK_FRAME(widget))), GtkMnemonicLabel(model.text).c_str());
            control.label = model.text;
        }
        break;
    case ControlKind::Static:
        if (model.text != control.label) {
            gtk_label_set_text_with_mnemonic(GTK_LABEL(widget), GtkMnemonicLabel(model.text).c_str());
            control.label = model.text;
        }
        break;
    case ControlKind::ComboBox: {
        GtkComboBox* combo = GTK_COMBO_BOX(widget);
        if (model.entries != control.entries) {
            gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
            for (const std::string& entry : model.entries) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), entry.c_str());
            control.entries = model.entries;
        }
        // Set after the entries, as clearing them drops the active one. An index past the end
        // becomes none: with 3 entries, a selection of 3 gives -1.
        int selection = model.currentSelection < static_cast<int>(model.entries.size()) ? model.currentSelection : -1;
        if (gtk_combo_box_get_active(combo) != selection) gtk_combo_box_set_active(combo, selection);
        break;
    }
    case ControlKind::ListBox: {
        GtkTreeView* tree = GTK_TREE_VIEW(control.focusTarget);
        if (model.entries != control.entries) {
            gtk_list_store_clear(control.store);
            for (const std::string& entry : model.entries) gtk_list_store_insert_with_values(control.store, nullptr, -1, 0, entry.c_str(), -1);
            control.entries = model.entries;
        }
        GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
        GtkSelectionMode mode = model.multipleSelection ? GTK_SELECTION_MULTIPLE : GTK_SELECTION_SINGLE;
        // The mode is not part of the shape that SameWidget compares, so it can change without a
        // rebuild and is set here.
        if (gtk_tree_selection_get_mode(selection) != mode) gtk_tree_selection_set_mode(selection, mode);
        // A multiple-selection list takes its rows from selectedItems, a single one from
        // currentSelection, where a negative value selects nothing.
        std::vector<int> wanted = model.multipleSelection ? std::vector<int>(model.selectedItems.begin(), model.selectedItems.end())
                                                          : std::vector<int>{};
        if (!model.multipleSelection && model.currentSelection >= 0) wanted.push_back(model.currentSelection);
        int rows = static_cast<int>(model.entries.size());
        for (int row = 0; row < rows; ++row) {
            GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
            bool want = std::find(wanted.begin(), wanted.end(), row) != wanted.end();
            // Each row is compared and only a difference is changed. Clearing the store above
            // drops the selection, so after new entries the wanted rows are selected again here.
            if (static_cast<bool>(gtk_tree_selection_path_is_selected(selection, path)) != want) {
                if (want) {
                    gtk_tree_selection_select_path(selection, path);
                } else {
                    gtk_tree_selection_unselect_path(selection, path);
                }
            }
            gtk_tree_path_free(path);
        }
        break;
    }
    case ControlKind::Other:
        break;
    }
}

void DialogWindow::SyncFocus() {
    if (model_.focus == 0) return;
    for (auto& control : controls_) {
        if (control->handle != model_.focus || control->focusTarget == nullptr) continue;
        GtkWidget* current = gtk_window_get_focus(window_);
        bool inside = current != nullptr && (current == control->focusTarget || gtk_widget_is_ancestor(current, control->focusTarget));
        // The focus is not grabbed again when it is already inside the control, since grabbing it
        // can make an entry select all its text under the user's typing. A hidden or disabled
        // control cannot take it and is left alone.
        if (!inside && gtk_widget_get_sensitive(control->outer) && gtk_widget_get_visible(control->outer))
            gtk_widget_grab_focus(control->focusTarget);
        return;
    }
}

void DialogWindow::SetBusy(bool busy) {
    // Kept even when there is no GdkWindow yet, so that Realized can apply it later.
    busy_ = busy;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_));
    if (window == nullptr) return;
    GdkCursor* cursor = busy ? gdk_cursor_new_from_name(gdk_window_get_display(window), "wait") : nullptr;
    // A null cursor brings back the ordinary one. The window keeps its own reference, so the one
    // made here is given up afterwards.
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
}

}  // namespace desktop
