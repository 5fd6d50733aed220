// The user's gestures on the windows, for front ends (talwin/user_input.h).
#include <talwin/user_input.h>

#include <talwin/frontend.h>

#include "controls.h"
#include "dialog_manager.h"
#include "dialog_window.h"
#include "focus.h"
#include "messages.h"
#include "registry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace talwin::user {
namespace {

using namespace talwin::wm;

// A dialog that takes input: not disabled under a dialog of its own.
std::shared_ptr<DialogWindow> InputDialog(HWND dialog) {
    auto window = FindWindowAs<DialogWindow>(dialog);
    return window && window->Enabled() ? window : nullptr;
}

// A control a user can act on: visible and enabled, in a dialog that takes input.
template <class Control>
std::shared_ptr<Control> Reachable(HWND handle) {
    auto control = FindWindowAs<Control>(handle);
    if (!control || !control->IsChild() || !control->Visible() || !control->Enabled()) return nullptr;
    if (!InputDialog(control->parent)) return nullptr;
    return control;
}

// The user's pointer on a control gives it the focus first, as a click does.
void FocusForPointer(HWND control) {
    if (FocusedWindow() != control) MoveFocus(control);
}

bool ClickButton(const std::shared_ptr<ButtonControl>& button) {
    if (button->IsGroupBox()) return false;
    FocusForPointer(button->Handle());
    // Losing the focus may have made the box's dialog disable the button.
    if (!button->Alive() || !button->Enabled()) return false;
    return button->Click();
}

}  // namespace

bool Focus(HWND control) {
    auto window = Reachable<Window>(control);
    if (!window || !TakesFocus(*window)) return false;
    MoveFocus(control);
    return true;
}

bool Type(HWND edit, std::string_view text) {
    auto box = Reachable<EditControl>(edit);
    if (!box || (box->style & ES_READONLY) != 0) return false;
    box->Type(text);
    return true;
}

bool EditText(HWND edit, std::string_view text) {
    auto box = Reachable<EditControl>(edit);
    if (!box || (box->style & ES_READONLY) != 0) return false;
    box->Edit(text);
    return true;
}

bool Click(HWND button) {
    auto control = Reachable<ButtonControl>(button);
    return control && ClickButton(control);
}

bool Choose(HWND comboBox, int index) {
    auto box = Reachable<ComboBoxControl>(comboBox);
    if (!box || !box->Items().Valid(index)) return false;
    FocusForPointer(comboBox);
    return box->Alive() && box->Enabled() && box->Choose(index);
}

bool ToggleItem(HWND listBox, int index) {
    auto box = Reachable<ListBoxControl>(listBox);
    if (!box || !box->Items().Valid(index)) return false;
    FocusForPointer(listBox);
    return box->Alive() && box->Enabled() && box->ClickItem(index);
}

bool PressEnter(HWND dialog) {
    auto window = InputDialog(dialog);
    if (!window) return false;
    if (HWND button = EnterButton(*window)) {
        auto control = Reachable<ButtonControl>(button);
        return control && control->Click();
    }
    // Without a default button, Enter is OK, unless an OK button is there and cannot be pressed.
    HWND ok = GetDlgItem(dialog, IDOK);
    if (ok != nullptr && !Reachable<Window>(ok)) return false;
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    return true;
}

bool PressEscape(HWND dialog) {
    if (!InputDialog(dialog)) return false;
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    return true;
}

bool PressMnemonic(HWND dialog, char key) {
    auto window = InputDialog(dialog);
    if (!window) return false;
    HWND owner = MnemonicOwner(*window, key);
    if (owner == nullptr) return false;
    if (auto button = FindWindowAs<ButtonControl>(owner); button && !button->IsGroupBox()) return ClickButton(button);
    // A label (or group box) hands the focus on, as the front end's rule says.
    FrontEnd* frontEnd = CurrentFrontEnd();
    LabelMnemonics rule = frontEnd != nullptr ? frontEnd->LabelMnemonicRule() : LabelMnemonics::NextControl;
    HWND next = LabelTarget(*window, owner, rule);
    if (next == nullptr) return false;
    MoveFocus(next);
    return true;
}

bool PressHelp(HWND dialog) {
    if (!InputDialog(dialog)) return false;
    HWND focus = FocusedWindow();
    auto control = FindWindow(focus);
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = control && control->IsChild() ? control->id : 0;
    info.hItemHandle = focus;
    Send(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return true;
}

bool PressTab(HWND dialog, bool backwards) {
    auto window = InputDialog(dialog);
    if (!window) return false;
    HWND next = NextTabStop(*window, FocusedWindow(), backwards);
    if (next == nullptr) return false;
    MoveFocus(next);
    return true;
}

bool PressArrow(HWND dialog, bool backwards) {
    auto window = InputDialog(dialog);
    if (!window) return false;
    HWND focus = FocusedWindow();
    auto control = Reachable<Window>(focus);
    if (!control || control->parent != dialog) return false;
    UINT code = DialogCode(focus);
    // A control that keeps the arrows (an edit box, a list) moves its own caret with them.
    if ((code & DLGC_WANTARROWS) != 0 || (code & DLGC_BUTTON) == 0) return false;
    if ((code & DLGC_RADIOBUTTON) == 0) return PressTab(dialog, backwards);
    std::vector<HWND> members = RadioGroupOf(*window, focus);
    auto at = std::find(members.begin(), members.end(), focus);
    if (members.size() < 2 || at == members.end()) return true;
    size_t current = static_cast<size_t>(at - members.begin());
    HWND next = members[(current + (backwards ? members.size() - 1 : 1)) % members.size()];
    // Moving onto a radio button with the arrows checks it, as in any dialog.
    MoveFocus(next);
    auto button = Reachable<ButtonControl>(next);
    return button && button->Click();
}

}  // namespace talwin::user
