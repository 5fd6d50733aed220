/*
 * Works out where the keyboard leads in a dialog: the next tab stop, the members of a radio group,
 * the button Enter presses and the control a mnemonic letter reaches. Each answer is computed
 * afresh from the order of dialog.children, the controls' styles and state, and their replies to
 * WM_GETDLGCODE, so no cached order can go stale. NextTabStop steps through what TabOrder builds,
 * and LabelTarget falls back on NextTabStop. The functions return handles and leave moving the
 * focus to their caller.
 */
#include "dialog_manager.h"

#include "controls.h"
#include "focus.h"
#include "messages.h"
#include "registry.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

namespace talwin::wm {
namespace {

// A drop-down list's closed part, in dialog units: the line a label beside it shares.
constexpr LONG kComboLineHeight = 12;

bool Usable(const Window& window) { return window.Visible() && window.Enabled(); }

bool CanFocus(const Window& window) { return Usable(window) && TakesFocus(window); }

bool IsRadioButton(const Window& window) { return (DialogCode(window.Handle()) & DLGC_RADIOBUTTON) != 0; }

bool IsPushButton(HWND handle) {
    return (DialogCode(handle) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Gives children.size() for a handle that is not a child, null included; callers test for that
// before they index.
size_t ChildIndex(const DialogWindow& dialog, HWND child) {
    auto at = std::find(dialog.children.begin(), dialog.children.end(), child);
    return static_cast<size_t>(at - dialog.children.begin());
}

// The '&' mnemonic of a label or button text, lower case; "&&" is a plain '&'.
std::optional<char> Mnemonic(const std::string& text) {
    // Stops one short of the end, so a trailing '&' marks nothing. "Save && E&xit" passes over the
    // pair and gives 'x'.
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

// Group boxes count too, being buttons. The text of edit and combo boxes is content, where '&' has
// no special meaning.
bool HasMnemonics(const Window& window) {
    if (window.Kind() == WindowKind::Static) return (window.style & SS_NOPREFIX) == 0;
    return window.Kind() == WindowKind::Button;
}

bool IsBox(const Window& window) { return window.Kind() == WindowKind::Edit || window.Kind() == WindowKind::ComboBox; }

LONG LineBottom(const Window& window) {
    // A combo box's template height includes the list it drops, which would make it meet labels on
    // lines further down.
    if (window.Kind() == WindowKind::ComboBox) return window.units.top + kComboLineHeight;
    return window.units.bottom;
}

// The box a label stands before: the nearest one to its right whose line meets the label's.
std::shared_ptr<Window> BoxBeside(const DialogWindow& dialog, const Window& label) {
    std::shared_ptr<Window> best;
    for (HWND child : dialog.children) {
        auto box = FindWindow(child);
        if (!box || !box->Visible() || !IsBox(*box) || box->units.left <= label.units.left) continue;
        // The two lines must overlap, not just touch. A label from 10 to 18 meets a box from 8 to
        // 20, but not one that starts at 18.
        if (box->units.top >= LineBottom(label) || label.units.top >= LineBottom(*box)) continue;
        if (!best || box->units.left < best->units.left) best = box;
    }
    return best;
}

// The first tab stop inside a group box's frame.
std::shared_ptr<Window> FirstTabStopInside(const DialogWindow& dialog, const Window& group) {
    const RECT& frame = group.units;
    for (HWND child : dialog.children) {
        auto inside = FindWindow(child);
        if (!inside || !inside->Visible() || (inside->style & WS_TABSTOP) == 0) continue;
        const RECT& r = inside->units;
        // Strictly inside on three sides; the bottom edge may lie on the frame's.
        if (r.left > frame.left && r.right < frame.right && r.top > frame.top && r.bottom <= frame.bottom) return inside;
    }
    return nullptr;
}

}  // namespace

UINT DialogCode(HWND control) { return static_cast<UINT>(Send(control, WM_GETDLGCODE)); }

bool TakesFocus(const Window& control) { return (DialogCode(control.Handle()) & DLGC_STATIC) == 0; }

std::vector<HWND> TabOrder(const DialogWindow& dialog) {
    // Holds the controls alive while the messages below are sent to them.
    std::vector<std::shared_ptr<Window>> controls;
    for (HWND child : dialog.children)
        if (auto control = FindWindow(child)) controls.push_back(control);
    std::vector<HWND> order;
    for (size_t index = 0; index < controls.size(); ++index) {
        const Window& control = *controls[index];
        // Adjacent radio buttons form a run, ended by another kind of control or by WS_GROUP. A
        // run without WS_TABSTOP is one stop in the order, decided at its first button; the later
        // ones are passed over.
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
                // The first usable button stands for the run until a checked one is met: with A
                // and C unchecked and B checked, Tab reaches B.
                if (chosen == nullptr || (member.Check() == BST_CHECKED && chosen->Check() != BST_CHECKED)) chosen = &member;
            }
            // If a member has WS_TABSTOP, it enters the order by itself below, and the run adds no
            // stop of its own.
            if (!anyTabStop && chosen != nullptr) order.push_back(chosen->Handle());
            continue;
        }
        if ((control.style & WS_TABSTOP) != 0 && CanFocus(control)) order.push_back(control.Handle());
    }
    return order;
}

HWND NextTabStop(const DialogWindow& dialog, HWND from, bool backwards) {
    std::vector<HWND> order = TabOrder(dialog);
    if (order.empty()) return nullptr;
    auto at = std::find(order.begin(), order.end(), from);
    if (at != order.end()) {
        size_t current = static_cast<size_t>(at - order.begin());
        // Adding size - 1 steps back without going below zero: from stop 0 of 4, (0 + 3) % 4 is 3.
        return order[(current + (backwards ? order.size() - 1 : 1)) % order.size()];
    }
    // A child that is no stop itself, such as a label, is placed by its position among the
    // children.
    size_t place = ChildIndex(dialog, from);
    if (place >= dialog.children.size()) return backwards ? order.back() : order.front();
    HWND found = backwards ? order.back() : order.front();
    for (HWND stop : order) {
        size_t stopPlace = ChildIndex(dialog, stop);
        if (!backwards && stopPlace > place) return stop;
        // Overwritten until the stops pass the place, so the nearest one before it remains. With
        // none before it, the search wraps to the last stop.
        if (backwards && stopPlace < place) found = stop;
    }
    return found;
}

std::vector<HWND> RadioGroupOf(const DialogWindow& dialog, HWND radio) {
    size_t index = ChildIndex(dialog, radio);
    if (index >= dialog.children.size()) return {};
    // Goes back to the nearest control with WS_GROUP, or to the first child. Unlike a run in
    // TabOrder, the group continues past controls of other kinds.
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
        // The starting control may carry WS_GROUP itself; only a later one ends the group.
        if (at > start && (control->style & WS_GROUP) != 0) break;
        if (IsRadioButton(*control) && Usable(*control)) members.push_back(control->Handle());
    }
    return members;
}

HWND EnterButton(const DialogWindow& dialog) {
    HWND focus = FocusedWindow();
    // A focused push button goes before the default one, if it is a direct child of the dialog and
    // usable.
    if (auto focused = FindWindow(focus); focused && focused->parent == dialog.Handle() && Usable(*focused) && IsPushButton(focus))
        return focus;
    for (HWND child : dialog.children)
        if ((DialogCode(child) & DLGC_DEFPUSHBUTTON) != 0) return child;
    return nullptr;
}

HWND MnemonicOwner(const DialogWindow& dialog, char key) {
    const auto& children = dialog.children;
    if (children.empty()) return nullptr;
    char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    size_t focus = ChildIndex(dialog, FocusedWindow());
    // The search starts after the focused control and tries that one last, so repeated presses
    // cycle through controls that share a letter. If the focus is on the last child, the modulo
    // brings the start back to 0.
    size_t start = focus < children.size() ? focus + 1 : 0;
    for (size_t step = 0; step < children.size(); ++step) {
        auto control = FindWindow(children[(start + step) % children.size()]);
        if (control && Usable(*control) && HasMnemonics(*control) && Mnemonic(control->Text()) == wanted)
            return control->Handle();
    }
    return nullptr;
}

HWND LabelTarget(const DialogWindow& dialog, HWND label, LabelMnemonics rule) {
    auto text = FindWindow(label);
    if (!text) return nullptr;
    if (rule == LabelMnemonics::ControlBeside) {
        // A static label leads to the box on its line, a group box to the first tab stop within
        // its frame. If that finds nothing able to take the focus, the next tab stop after the
        // label is used.
        auto beside = text->Kind() == WindowKind::Static ? BoxBeside(dialog, *text) : FirstTabStopInside(dialog, *text);
        if (beside && CanFocus(*beside)) return beside->Handle();
    }
    return NextTabStop(dialog, label, false);
}

}  // namespace talwin::wm
