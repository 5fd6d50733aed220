// What the terminal front end keeps of its own about the dialogs it shows, beyond what the
// window manager's view holds: where the caret is in each edit box and list, how far each is
// scrolled, which drop-down list is open, and how far the screen is panned.
#pragma once

#include "line_editing.h"

#include <talwin/window_view.h>

#include <map>

namespace talterm {

// How far a list moves for a notch of the mouse wheel (in entries) and for Left or Right (in
// cells). Three: the short lists of the templates show three or four entries, so a notch never
// passes over an entry unseen; sideways the same step keeps one measure for scrolling.
inline constexpr int kScrollStep = 3;

struct ListState {
    int caret = 0;    // the entry the keyboard works on
    int top = 0;      // the first entry shown
    int scroll = 0;   // cells scrolled to the left
};

struct DropDownState {
    HWND combo = nullptr;  // the open drop-down list, or null
    int highlight = 0;
    int top = 0;

    // Scrolls the open list of `count` entries, `rows` of them shown, so that the highlight is
    // in sight.
    void KeepHighlightInSight(int rows, int count);
};

struct DialogState {
    std::map<HWND, LineState> edits;
    std::map<HWND, ListState> lists;
    DropDownState dropDown;
    // The screen cell shown at the terminal's top left corner.
    int originX = 0, originY = 0;

    // The edit box's line, brought up to date with the box's text: a text changed by the
    // program (or refused by the box) puts the caret at its start, or at its end in the box
    // with the focus.
    LineState& Edit(const talwin::view::ControlView& edit);
    // The list's state, brought up to date with the list: the caret on an entry, scrolled so
    // that the caret is in sight and no further sideways than the widest entry needs.
    ListState& List(const talwin::view::ControlView& list);
};

}  // namespace talterm
