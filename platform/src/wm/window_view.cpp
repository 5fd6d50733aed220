// The read-only view of the windows for front ends that draw (talwin/window_view.h).
#include <talwin/window_view.h>

#include "change_listeners.h"
#include "changes.h"
#include "controls.h"
#include "dialog_manager.h"
#include "dialog_window.h"
#include "focus.h"
#include "geometry.h"
#include "modal_stack.h"
#include "registry.h"

#include <utility>

namespace talwin::view {
namespace {

using namespace talwin::wm;

ControlKind KindOf(const Window& window) {
    switch (window.Kind()) {
    case WindowKind::Edit: return ControlKind::Edit;
    case WindowKind::Static: return ControlKind::Static;
    case WindowKind::ComboBox: return ControlKind::ComboBox;
    case WindowKind::ListBox: return ControlKind::ListBox;
    case WindowKind::Button: {
        // Kind() must be Button for ButtonControl objects alone, as this cast is not checked at
        // run time.
        const auto& button = static_cast<const ButtonControl&>(window);
        if (button.IsGroupBox()) return ControlKind::GroupBox;
        if (button.IsCheckBox()) return ControlKind::CheckBox;
        if (button.IsRadioButton()) return ControlKind::RadioButton;
        // What is left by now is told apart by its exact type; one that is neither push button
        // becomes Other.
        if (button.Type() == BS_DEFPUSHBUTTON) return ControlKind::DefaultPushButton;
        if (button.Type() == BS_PUSHBUTTON) return ControlKind::PushButton;
        return ControlKind::Other;
    }
    default: return ControlKind::Other;
    }
}

ControlView Describe(const Window& window) {
    ControlView view;
    view.handle = window.Handle();
    view.kind = KindOf(window);
    view.id = window.id;
    view.style = window.style;
    view.cells = ScreenRect(window);
    view.units = window.units;
    view.text = window.Text();
    view.enabled = window.Enabled();
    view.visible = window.Visible();
    view.focused = FocusedWindow() == window.Handle();
    view.tabStop = (window.style & WS_TABSTOP) != 0;
    view.groupStart = (window.style & WS_GROUP) != 0;
    view.dialogCode = DialogCode(window.Handle());
    // From here on a field is set only for the kind that has it; for other windows it keeps
    // ControlView's default.
    if (auto* button = dynamic_cast<const ButtonControl*>(&window)) view.check = button->Check();
    if (auto* edit = dynamic_cast<const EditControl*>(&window)) view.textLimit = edit->Limit();
    if (auto* combo = dynamic_cast<const ComboBoxControl*>(&window)) {
        view.entries = combo->Items().Texts();
        view.currentSelection = combo->Selection();
    }
    if (auto* list = dynamic_cast<const ListBoxControl*>(&window)) {
        view.entries = list->Items().Texts();
        view.multipleSelection = list->MultipleSelection();
        view.selectedItems = list->SelectedItems();
        // A multiple-selection list has no single current item, so it gives -1 and its
        // selectedItems tell the state.
        view.currentSelection = list->MultipleSelection() ? -1 : list->Selection();
        view.horizontalExtent = list->HorizontalExtent();
    }
    return view;
}

}  // namespace

std::vector<HWND> ModalStack() { return ModalDialogs(); }

HWND TopDialog() {
    const auto& stack = ModalDialogs();
    // The last on the stack is the top one; null means that no modal dialog runs.
    return stack.empty() ? nullptr : stack.back();
}

std::optional<DialogView> Dialog(HWND dialog) {
    // A handle that is unknown or belongs to another kind of window gives an empty result.
    auto window = FindWindowAs<DialogWindow>(dialog);
    if (!window) return std::nullopt;
    DialogView view;
    view.handle = dialog;
    view.owner = window->owner;
    view.templateId = window->templateId;
    view.title = window->Text();
    view.style = window->style;
    view.cells = ScreenRect(*window);
    view.client = ClientScreenRect(*window);
    view.enabled = window->Enabled();
    HWND focus = FocusedWindow();
    // Reported only when a window inside the dialog has it; focus on the dialog itself or
    // elsewhere gives null.
    view.focus = focus != nullptr && focus != dialog && IsWithin(focus, dialog) ? focus : nullptr;
    view.enterButton = EnterButton(*window);
    // children is in creation order, so the views come in tab order; a handle no longer registered
    // is skipped.
    for (HWND child : window->children)
        if (auto control = FindWindow(child)) view.controls.push_back(Describe(*control));
    return view;
}

std::optional<ControlView> Control(HWND control) {
    auto window = FindWindow(control);
    // A top-level window gives nothing here, even a dialog: Dialog describes those.
    if (!window || !window->IsChild()) return std::nullopt;
    return Describe(*window);
}

RECT Desktop() { return talwin::wm::Desktop().rect; }

// Unqualified, the name would find this very function and recurse without end.
std::uint64_t ChangeCount() { return talwin::wm::ChangeCount(); }

// The listener lasts as long as the returned subscription; a caller that drops the result removes
// the listener at once.
ChangeSubscription OnChange(std::function<void()> listener) {
    return ChangeSubscription(AddChangeListener(std::move(listener)));
}

ChangeSubscription::~ChangeSubscription() {
    // Token 0 stands for no listener, the state a moved-from subscription is left in.
    if (token_ != 0) RemoveChangeListener(token_);
}

ChangeSubscription& ChangeSubscription::operator=(ChangeSubscription&& other) noexcept {
    // Assigned to itself, it would remove its listener and keep the dead token.
    if (this != &other) {
        if (token_ != 0) RemoveChangeListener(token_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

}  // namespace talwin::view
