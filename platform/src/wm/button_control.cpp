/*
 * Gives button controls their check state, their answers to button messages and their reaction to
 * a click. A click first updates the state of the automatic types, through SetCheck, and then
 * notifies with BN_CLICKED. Automatic radio buttons also clear the others of their group, which is
 * worked out anew from the parent's children each time. SetCheck is the one place here that writes
 * the state, so range limits and change notes hold for messages and clicks alike.
 */
#include "controls.h"

#include "changes.h"
#include "messages.h"
#include "registry.h"

#include <algorithm>

namespace talwin::wm {
namespace {

// The controls of `control`'s group: from the nearest WS_GROUP control at or before it to the
// next WS_GROUP control, in the parent's (tab) order.
std::vector<HWND> GroupOf(const Window& control) {
    // Without a parent, or when the parent does not list it, the control is a group of its own.
    auto parent = FindWindow(control.parent);
    if (!parent) return {control.Handle()};
    const auto& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), control.Handle());
    if (at == siblings.end()) return {control.Handle()};
    auto starts = [](HWND handle) {
        auto window = FindWindow(handle);
        return window && (window->style & WS_GROUP) != 0;
    };
    // For siblings A, B, C, D with WS_GROUP on A and D, starting at C goes back to A and forward
    // to D, giving A, B, C. The forward search begins after the control, so one that carries
    // WS_GROUP itself does not end its own group. With no WS_GROUP at all, every sibling belongs.
    auto first = at;
    while (first != siblings.begin() && !starts(*first)) --first;
    auto last = at + 1;
    while (last != siblings.end() && !starts(*last)) ++last;
    return std::vector<HWND>(first, last);
}

}  // namespace

bool ButtonControl::IsCheckBox() const {
    DWORD type = Type();
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

void ButtonControl::SetCheck(UINT check) {
    if (!IsCheckBox() && !IsRadioButton()) return;
    DWORD type = Type();
    bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
    // Any other non-zero value counts as checked: BST_INDETERMINATE sent to a two-state box is
    // kept as BST_CHECKED.
    UINT kept = check == BST_INDETERMINATE && threeState ? BST_INDETERMINATE : (check != 0 ? BST_CHECKED : BST_UNCHECKED);
    if (kept == check_) return;
    check_ = kept;
    NoteChange();
}

LRESULT ButtonControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        return IsCheckBox() || IsRadioButton() ? check_ : 0;
    case BM_SETCHECK:
        SetCheck(static_cast<UINT>(wParam));
        return 0;
    case BM_CLICK:
        // The enabled test is made here because Click itself does not make one.
        if (Enabled()) Click();
        return 0;
    case WM_GETDLGCODE:
        // The arrows are the dialog's on every button: they move through a radio group, or on
        // as Tab does.
        if (IsGroupBox()) return DLGC_STATIC;
        if (IsRadioButton()) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (Type() == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (Type() == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

bool ButtonControl::Click() {
    if (IsGroupBox()) return false;
    // The notification may run code that destroys this button, so the object is held until Click
    // returns.
    const auto keptAlive = KeepAliveAcrossCalls();
    switch (Type()) {
    case BS_AUTOCHECKBOX:
        SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // The cycle is unchecked, checked, indeterminate, then unchecked again.
        SetCheck(check_ == BST_UNCHECKED ? BST_CHECKED : check_ == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
        break;
    case BS_AUTORADIOBUTTON:
        SetCheck(BST_CHECKED);
        ClearOtherRadioButtonsOfGroup();
        break;
    default:
        break;
    }
    // Sent after the state has changed, so a handler that asks for the check sees the new one. The
    // types that are not automatic reach this with their check untouched.
    Notify(*this, BN_CLICKED);
    return true;
}

void ButtonControl::ClearOtherRadioButtonsOfGroup() {
    for (HWND member : GroupOf(*this)) {
        if (member == Handle()) continue;
        auto button = FindWindowAs<ButtonControl>(member);
        // Other kinds of control in the group are passed over. The buttons cleared here send no
        // BN_CLICKED of their own.
        if (button && button->IsRadioButton()) button->SetCheck(BST_UNCHECKED);
    }
}

}  // namespace talwin::wm
