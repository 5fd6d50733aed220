// The user's gestures on the windows, for front ends (talwin/user_input.h).
#include <talwin/user_input.h>

#include "controls.h"
#include "dialog_window.h"
#include "focus.h"
#include "messages.h"
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>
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

bool IsRadioButton(const Window& window) {
    auto* button = dynamic_cast<const ButtonControl*>(&window);
    return button != nullptr && button->IsRadioButton();
}

bool Usable(const Window& window) { return window.Visible() && window.Enabled(); }

// The controls Tab visits, in template order: the usable tab stops, and in a run of radio
// buttons none of which is a tab stop, the checked one (else the first usable one), so that
// the keyboard reaches every group.
std::vector<HWND> TabOrder(const DialogWindow& dialog) {
    std::vector<std::shared_ptr<Window>> controls;
    for (HWND child : dialog.children)
        if (auto control = FindWindow(child)) controls.push_back(control);
    std::vector<HWND> order;
    for (size_t index = 0; index < controls.size(); ++index) {
        const Window& control = *controls[index];
        if (IsRadioButton(control) && (control.style & WS_TABSTOP) == 0) {
            bool runStart = index == 0 || !IsRadioButton(*controls[index - 1]) || (control.style & WS_GROUP) != 0;
            if (!runStart) continue;
            bool anyTabStop = false;
            const ButtonControl* chosen = nullptr;
            for (size_t at = index; at < controls.size() && IsRadioButton(*controls[at]) &&
                                    (at == index || (controls[at]->style & WS_GROUP) == 0);
                 ++at) {
                const auto& member = static_cast<const ButtonControl&>(*controls[at]);
                anyTabStop = anyTabStop || (member.style & WS_TABSTOP) != 0;
                if (!Usable(member)) continue;
                if (chosen == nullptr || (member.Check() == BST_CHECKED && chosen->Check() != BST_CHECKED)) chosen = &member;
            }
            if (!anyTabStop && chosen != nullptr) order.push_back(chosen->Handle());
            continue;
        }
        if ((control.style & WS_TABSTOP) != 0 && CanFocus(control.Handle())) order.push_back(control.Handle());
    }
    return order;
}

size_t ChildIndex(const DialogWindow& dialog, HWND child) {
    auto at = std::find(dialog.children.begin(), dialog.children.end(), child);
    return static_cast<size_t>(at - dialog.children.begin());
}

// The next stop of the tab order after the focus (before it, backwards), wrapping round. From a
// control outside the order (a radio button reached by its mnemonic) it goes on from the
// control's place in the template.
HWND NextTabStop(const DialogWindow& dialog, bool backwards) {
    std::vector<HWND> order = TabOrder(dialog);
    if (order.empty()) return nullptr;
    HWND focus = FocusedWindow();
    auto at = std::find(order.begin(), order.end(), focus);
    if (at != order.end()) {
        size_t current = static_cast<size_t>(at - order.begin());
        return order[(current + (backwards ? order.size() - 1 : 1)) % order.size()];
    }
    size_t from = ChildIndex(dialog, focus);
    if (from >= dialog.children.size()) return backwards ? order.back() : order.front();
    HWND found = backwards ? order.back() : order.front();
    for (HWND stop : order) {
        size_t place = ChildIndex(dialog, stop);
        if (!backwards && place > from) return stop;
        if (backwards && place < from) found = stop;
    }
    return found;
}

// The usable radio buttons of `radio`'s group, in template order.
std::vector<HWND> RadioGroupOf(const DialogWindow& dialog, HWND radio) {
    size_t index = ChildIndex(dialog, radio);
    size_t start = index;
    while (start > 0) {
        auto control = FindWindow(dialog.children[start]);
        if (control && (control->style & WS_GROUP) != 0) break;
        --start;
    }
    std::vector<HWND> members;
    for (size_t at = start; at < dialog.children.size(); ++at) {
        auto control = FindWindow(dialog.children[at]);
        if (!control) continue;
        if (at > start && (control->style & WS_GROUP) != 0) break;
        if (IsRadioButton(*control) && Usable(*control)) members.push_back(control->Handle());
    }
    return members;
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
    HWND next = NextTabStop(*window, backwards);
    if (next == nullptr) return false;
    MoveFocus(next);
    return true;
}

bool PressArrow(HWND dialog, bool backwards) {
    auto window = InputDialog(dialog);
    if (!window) return false;
    auto focus = Reachable<ButtonControl>(FocusedWindow());
    if (!focus || focus->parent != dialog || focus->IsGroupBox()) return false;
    if (!focus->IsRadioButton()) return PressTab(dialog, backwards);
    std::vector<HWND> members = RadioGroupOf(*window, focus->Handle());
    auto at = std::find(members.begin(), members.end(), focus->Handle());
    if (members.size() < 2 || at == members.end()) return true;
    size_t current = static_cast<size_t>(at - members.begin());
    HWND next = members[(current + (backwards ? members.size() - 1 : 1)) % members.size()];
    // Moving onto a radio button with the arrows checks it, as in any dialog.
    MoveFocus(next);
    auto button = Reachable<ButtonControl>(next);
    return button && button->Click();
}

}  // namespace talwin::user
