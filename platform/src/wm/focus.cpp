/*
 * Keeps the focus as one shared handle, checked against the registry when read, and tells both
 * windows of a move only after the handle has changed.
 */
#include "focus.h"

#include "changes.h"
#include "messages.h"
#include "registry.h"

namespace talwin::wm {
namespace {

HWND gFocus = nullptr;

}  // namespace

HWND FocusedWindow() {
    // A handle the registry no longer knows counts as no focus.
    if (gFocus != nullptr && !FindWindow(gFocus)) gFocus = nullptr;
    return gFocus;
}

HWND MoveFocus(HWND to) {
    HWND from = FocusedWindow();
    if (from == to) return from;
    gFocus = to;
    NoteChange();
    if (from != nullptr) Send(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to));
    // The window that lost the focus may have moved it on already.
    if (to != nullptr && gFocus == to) Send(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from));
    return from;
}

void DropFocusFrom(HWND window) {
    if (gFocus != nullptr && IsWithin(gFocus, window)) {
        gFocus = nullptr;
        NoteChange();
    }
}

bool IsWithin(HWND window, HWND ancestor) {
    // Climbs from child to parent and ends at a top-level window, so an unknown `window` gives
    // false.
    for (auto current = FindWindow(window); current; current = current->IsChild() ? FindWindow(current->parent) : nullptr)
        if (current->Handle() == ancestor) return true;
    return false;
}

}  // namespace talwin::wm
