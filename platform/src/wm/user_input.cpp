// The user's gestures on the windows, for front ends (talwin/user_input.h).
#include <talwin/user_input.h>

#include "controls.h"
#include "dialog_window.h"
#include "focus.h"
#include "messages.h"
#include "registry.h"

#include <cctype>
#include <optional>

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

bool TakesFocus(const Window& window) {
    if (window.Kind() == WindowKind::Static) return false;
    auto* button = dynamic_cast<const ButtonControl*>(&window);
    return button == nullptr || !button->IsGroupBox();
}

bool CanFocus(HWND handle) {
    auto window = FindWindow(handle);
    return window && window->Visible() && window->Enabled() && TakesFocus(*window);
}

// The user's pointer on a control gives it the focus first, as a click does.
void FocusForPointer(HWND control) {
    if (FocusedWindow() != control) MoveFocus(control);
}

// The '&' mnemonic of a label or button text, lower case; "&&" is a plain '&'.
std::optional<char> Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return std::nullopt;
}

bool HasMnemonics(const Window& window) {
    if (window.Kind() == WindowKind::Static) return (window.style & SS_NOPREFIX) == 0;
    return window.Kind() == WindowKind::Button;
}

// The index of the focused control among the dialog's children, or -1.
int FocusedIndex(const DialogWindow& dialog) {
    HWND focus = FocusedWindow();
    for (size_t i = 0; i < dialog.children.size(); ++i)
        if (dialog.children[i] == focus) return static_cast<int>(i);
    return -1;
}

// The next child after `from` (wrapping, `from` itself last) that `accept` takes.
template <class Accept>
HWND NextChild(const DialogWindow& dialog, int from, bool backwards, Accept accept) {
    int count = static_cast<int>(dialog.children.size());
    if (count == 0) return nullptr;
    if (from < 0) from = backwards ? 0 : count - 1;
    for (int step = 1; step <= count; ++step) {
        int index = backwards ? (from - step + 2 * count) % count : (from + step) % count;
        HWND child = dialog.children[static_cast<size_t>(index)];
        if (accept(child)) return child;
    }
    return nullptr;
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
    // A focused push button is the one Enter presses; else the default button.
    if (auto focused = Reachable<ButtonControl>(FocusedWindow()); focused && focused->parent == dialog && focused->IsPushButton())
        return focused->Click();
    for (HWND child : window->children) {
        auto button = FindWindowAs<ButtonControl>(child);
        if (!button || button->Type() != BS_DEFPUSHBUTTON) continue;
        return Reachable<ButtonControl>(child) ? button->Click() : false;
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
    char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    int from = FocusedIndex(*window);
    HWND owner = NextChild(*window, from, false, [&](HWND child) {
        auto control = FindWindow(child);
        return control && control->Visible() && control->Enabled() && HasMnemonics(*control) &&
               Mnemonic(control->Text()) == wanted;
    });
    if (owner == nullptr) return false;
    auto control = FindWindow(owner);
    if (auto button = std::dynamic_pointer_cast<ButtonControl>(control); button && !button->IsGroupBox())
        return ClickButton(button);
    // A label (or group box) hands the focus to the next control that takes it.
    int at = 0;
    for (size_t i = 0; i < window->children.size(); ++i)
        if (window->children[i] == owner) at = static_cast<int>(i);
    HWND next = NextChild(*window, at, false, CanFocus);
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
    HWND next = NextChild(*window, FocusedIndex(*window), backwards, [](HWND child) {
        auto control = FindWindow(child);
        return control && (control->style & WS_TABSTOP) != 0 && CanFocus(child);
    });
    if (next == nullptr) return false;
    MoveFocus(next);
    return true;
}

}  // namespace talwin::user
