/*
 * Turns one key press or mouse event on a dialog into calls of the user-input functions, given a
 * view of the dialog and the terminal's own state for it. A table maps keys to actions according
 * to where they are pressed. A key is offered to an open drop-down list first, then to the
 * dialog's own keys, the focused control, the dialog's arrows and at last the mnemonics, and each
 * stage reports whether it took the key. Carets, scroll positions and the open list live in the
 * dialog state and outlast the handler, which is built anew for each key. After a gesture that can
 * change focus or text, the view is read again rather than assumed.
 */
#include "dialog_keys.h"

#include "curses.h"
#include "dialog_layout.h"
#include "display_text.h"

#include <talwin/user_input.h>

#include <algorithm>
#include <cwctype>
#include <optional>

namespace talterm {
namespace {

using talwin::view::ControlKind;
using talwin::view::ControlView;
using talwin::view::DialogView;
namespace user = talwin::user;

// What a key means where it is pressed.
enum class Action {
    // Also the answer for a key that has no binding. Most handlers then return false, which lets
    // the key go on to the next stage; an open drop-down list swallows it instead.
    None,
    // The dialog's own keys.
    Help, NextControl, PreviousControl, Cancel, Enter,
    // The arrows that the focused control leaves to the dialog.
    ArrowBackward, ArrowForward,
    // On a control: Space on a button or a list's entry.
    Press,
    // The caret of a list (the selection of a closed drop-down list, the highlight of an open one).
    Previous, Next, PagePrevious, PageNext, First, Last,
    // A list's entries sideways.
    ScrollLeft, ScrollRight,
    // A drop-down list.
    OpenList, CloseList, ChooseHighlighted,
};

// Where a key is pressed: the dialog's keys come first, then the focused control's, then the
// arrows that the focused control leaves to the dialog.
enum class Place { Dialog, Button, RadioButton, ComboBox, DropDown, ListBox, Arrows };

// What a binding demands of the Alt key: nothing, that it is up, or that it is down.
enum class Alt { Any, Without, With };

// One row of the key table. The kind has to be compared along with the value, because characters
// and ncurses codes share number ranges: KEY_DOWN is 258, and so is the character U+0102.
struct Binding {
    Place place;
    Key::Kind kind;
    int key;  // the character or the ncurses key code
    Alt alt;
    Action action;
};

constexpr Key::Kind kChar = Key::Kind::Char;
constexpr Key::Kind kCode = Key::Kind::Code;

// The one table from terminal keys to actions.
const Binding kBindings[] = {
    {Place::Dialog, kCode, KEY_F(1), Alt::Any, Action::Help},
    {Place::Dialog, kChar, L'\t', Alt::Without, Action::NextControl},
    {Place::Dialog, kCode, KEY_BTAB, Alt::Any, Action::PreviousControl},
    {Place::Dialog, kChar, 27, Alt::Any, Action::Cancel},
    {Place::Dialog, kChar, L'\r', Alt::Any, Action::Enter},
    {Place::Dialog, kChar, L'\n', Alt::Any, Action::Enter},
    {Place::Dialog, kCode, KEY_ENTER, Alt::Any, Action::Enter},

    {Place::Button, kChar, L' ', Alt::Without, Action::Press},
    // A radio button is pressed with Alt+Space too.
    {Place::RadioButton, kChar, L' ', Alt::Any, Action::Press},

    {Place::ComboBox, kChar, L' ', Alt::Any, Action::OpenList},
    {Place::ComboBox, kCode, KEY_F(4), Alt::Any, Action::OpenList},
    {Place::ComboBox, kCode, KEY_DOWN, Alt::With, Action::OpenList},
    {Place::ComboBox, kCode, KEY_UP, Alt::Without, Action::Previous},
    {Place::ComboBox, kCode, KEY_LEFT, Alt::Without, Action::Previous},
    {Place::ComboBox, kCode, KEY_DOWN, Alt::Without, Action::Next},
    {Place::ComboBox, kCode, KEY_RIGHT, Alt::Without, Action::Next},
    {Place::ComboBox, kCode, KEY_HOME, Alt::Without, Action::First},
    {Place::ComboBox, kCode, KEY_END, Alt::Without, Action::Last},

    {Place::DropDown, kChar, 27, Alt::Any, Action::CloseList},
    {Place::DropDown, kChar, L'\t', Alt::Any, Action::CloseList},
    {Place::DropDown, kCode, KEY_BTAB, Alt::Any, Action::CloseList},
    {Place::DropDown, kCode, KEY_F(4), Alt::Any, Action::CloseList},
    {Place::DropDown, kChar, L'\r', Alt::Any, Action::ChooseHighlighted},
    {Place::DropDown, kChar, L'\n', Alt::Any, Action::ChooseHighlighted},
    {Place::DropDown, kCode, KEY_ENTER, Alt::Any, Action::ChooseHighlighted},
    {Place::DropDown, kChar, L' ', Alt::Any, Action::ChooseHighlighted},
    {Place::DropDown, kCode, KEY_UP, Alt::With, Action::ChooseHighlighted},
    {Place::DropDown, kCode, KEY_UP, Alt::Any, Action::Previous},
    {Place::DropDown, kCode, KEY_DOWN, Alt::Any, Action::Next},
    {Place::DropDown, kCode, KEY_PPAGE, Alt::Any, Action::PagePrevious},
    {Place::DropDown, kCode, KEY_NPAGE, Alt::Any, Action::PageNext},
    {Place::DropDown, kCode, KEY_HOME, Alt::Any, Action::First},
    {Place::DropDown, kCode, KEY_END, Alt::Any, Action::Last},

    {Place::ListBox, kChar, L' ', Alt::Without, Action::Press},
    {Place::ListBox, kCode, KEY_UP, Alt::Without, Action::Previous},
    {Place::ListBox, kCode, KEY_DOWN, Alt::Without, Action::Next},
    {Place::ListBox, kCode, KEY_PPAGE, Alt::Without, Action::PagePrevious},
    {Place::ListBox, kCode, KEY_NPAGE, Alt::Without, Action::PageNext},
    {Place::ListBox, kCode, KEY_HOME, Alt::Without, Action::First},
    {Place::ListBox, kCode, KEY_END, Alt::Without, Action::Last},
    {Place::ListBox, kCode, KEY_LEFT, Alt::Without, Action::ScrollLeft},
    {Place::ListBox, kCode, KEY_RIGHT, Alt::Without, Action::ScrollRight},

    {Place::Arrows, kCode, KEY_UP, Alt::Any, Action::ArrowBackward},
    {Place::Arrows, kCode, KEY_LEFT, Alt::Any, Action::ArrowBackward},
    {Place::Arrows, kCode, KEY_DOWN, Alt::Any, Action::ArrowForward},
    {Place::Arrows, kCode, KEY_RIGHT, Alt::Any, Action::ArrowForward},
};

// The first matching row wins, so a row with a narrower Alt condition must stand before a wider
// one for the same key. In an open list, Alt+Up chooses the highlighted entry just because its row
// comes before the one for Up with any Alt; swapped, Alt+Up would move the highlight.
Action ActionOf(Place place, const Key& key) {
    for (const Binding& binding : kBindings) {
        if (binding.place != place || binding.kind != key.kind) continue;
        int pressed = key.kind == kChar ? static_cast<int>(key.character) : key.code;
        if (pressed != binding.key) continue;
        if ((binding.alt == Alt::Without && key.alt) || (binding.alt == Alt::With && !key.alt)) continue;
        return binding.action;
    }
    return Action::None;
}

// Names the set of bindings that applies to a focused control. Edit boxes are absent because their
// keys go through ApplyLineKey, not the table; for other kinds without a value, the key is left to
// the dialog.
std::optional<Place> PlaceOf(const ControlView& control) {
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
        case ControlKind::CheckBox: return Place::Button;
        case ControlKind::RadioButton: return Place::RadioButton;
        case ControlKind::ComboBox: return Place::ComboBox;
        case ControlKind::ListBox: return Place::ListBox;
        default: return std::nullopt;
    }
}

// The caret of a list of `count` entries, `page` of them in sight, after `action`.
int MoveCaret(int caret, Action action, int count, int page) {
    // An empty list gives 0 here, so the clamp below has a valid range and the caret rests at 0.
    int last = std::max(0, count - 1);
    switch (action) {
        case Action::Previous: caret -= 1; break;
        case Action::Next: caret += 1; break;
        case Action::PagePrevious: caret -= page; break;
        case Action::PageNext: caret += page; break;
        case Action::First: caret = 0; break;
        case Action::Last: caret = last; break;
        default: break;
    }
    // The clamp makes steps past either end stop there: in 10 entries with 6 in sight, PageNext
    // from 7 gives 13 and then 9. A selection of -1 (none) becomes 0 with Next and also with
    // Previous. Since an unlisted action leaves the caret as it was, callers pass None to clamp a
    // position they have already moved.
    return std::clamp(caret, 0, last);
}

// Tells whether MoveCaret has a step for the action. Callers ask first, since MoveCaret itself
// would quietly return the clamped caret for anything else.
bool MovesCaret(Action action) {
    return action == Action::Previous || action == Action::Next || action == Action::PagePrevious ||
           action == Action::PageNext || action == Action::First || action == Action::Last;
}

// Controls that are hidden or disabled get neither keys nor clicks.
bool Usable(const ControlView& control) { return control.visible && control.enabled; }

// Right and bottom are exclusive, as usual for a RECT: left 2 and right 6 cover the columns 2 to
// 5.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool IsPrintable(const Key& key) { return key.kind == kChar && std::iswprint(key.character); }

// Accepts either sign of focus, the control's own flag or the dialog's handle, and returns null
// when no control has it. The pointer leads into the view's list of controls and is good as long
// as that view.
const ControlView* Focused(const DialogView& dialog) {
    for (const auto& control : dialog.controls)
        if (control.focused || (dialog.focus != nullptr && control.handle == dialog.focus)) return &control;
    return nullptr;
}

// What a click landed on: a control, and where inside it.
struct Hit {
    // Points into the dialog view, so a hit must not outlive it.
    const ControlView* control = nullptr;
    // Can be negative when the click is left of the text; CaretAtColumn then gives the first
    // character shown.
    int column = 0;  // edit box: the cell of its text, from the first one shown
    int entry = -1;  // list box: the entry under the pointer, or -1
};

// Lives for a single key. The view it holds was taken before the key acts, so it does not show
// what the key's own gestures change.
class KeyHandler {
public:
    KeyHandler(const DialogView& dialog, DialogState& state) : dialog_(dialog), state_(state), layout_(dialog) {}

    void Handle(const Key& key) {
        // An open list comes before everything, or Esc would cancel the dialog and Enter would
        // press its button instead of acting on the list. A false result means the list is closed
        // and the event still has to be handled below.
        if (state_.dropDown.combo != nullptr && HandleDropDown(key)) return;
        if (key.kind == Key::Kind::Mouse) return Click(key);
        if (key.kind != kChar && key.kind != kCode) return;
        // The dialog's keys come before the focused control's, so Tab, Enter and Esc do not reach
        // ApplyLineKey from here even when an edit box has the focus.
        if (DialogAction(ActionOf(Place::Dialog, key))) return;
        const ControlView* focus = Focused(dialog_);
        bool usable = focus != nullptr && Usable(*focus);
        if (usable && HandleFocused(*focus, key)) return;
        // The control's dialog code says which leftover keys it claims. With no usable focus
        // nothing is claimed, so arrows and plain letters both serve the dialog.
        UINT keeps = usable ? focus->dialogCode : 0;
        // A control that wants arrows keeps even those it did nothing with: in such an edit box,
        // an unhandled Up does not move the focus away.
        if ((keeps & DLGC_WANTARROWS) == 0 && DialogAction(ActionOf(Place::Arrows, key))) return;
        // A mnemonic: with Alt anywhere, alone where the focused control takes no letters.
        if (IsPrintable(key) && (key.alt || (keeps & DLGC_WANTCHARS) == 0)) Mnemonic(key.character);
    }

private:
    // Returns false for an action that is not the dialog's, None included, so the caller can go
    // on. The actions that move the focus break out of the switch to place the caret; Help, Cancel
    // and Enter return at once.
    bool DialogAction(Action action) {
        HWND dialog = dialog_.handle;
        switch (action) {
            case Action::Help: user::PressHelp(dialog); return true;
            case Action::NextControl: user::PressTab(dialog, false); break;
            case Action::PreviousControl: user::PressTab(dialog, true); break;
            case Action::Cancel: user::PressEscape(dialog); return true;
            case Action::Enter: user::PressEnter(dialog); return true;
            case Action::ArrowBackward: user::PressArrow(dialog, true); break;
            case Action::ArrowForward: user::PressArrow(dialog, false); break;
            default: return false;
        }
        PutCaretAtEndOfFocus();
        return true;
    }

    void Mnemonic(wchar_t character) {
        // PressMnemonic takes a single byte, so a character that does not convert to exactly one
        // is ignored.
        std::string bytes = ToAnsi(std::wstring(1, character));
        if (bytes.size() != 1) return;
        user::PressMnemonic(dialog_.handle, bytes[0]);
        PutCaretAtEndOfFocus();
    }

    // After the focus moved to an edit box, its caret waits at the end of the text.
    void PutCaretAtEndOfFocus() {
        // The view is fetched again because dialog_ still shows the focus as it was before the
        // gesture. There may be no view any more, in which case there is no caret to place.
        auto dialog = talwin::view::Dialog(dialog_.handle);
        if (!dialog) return;
        for (const auto& control : dialog->controls)
            if (control.focused && control.kind == ControlKind::Edit) {
                LineState& line = state_.Edit(control);
                line.caret = static_cast<int>(line.text.size());
            }
    }

    // Returns whether the control used the key; false passes it on to the dialog's arrows and the
    // mnemonics.
    bool HandleFocused(const ControlView& focus, const Key& key) {
        if (focus.kind == ControlKind::Edit) return HandleEdit(focus, key);
        std::optional<Place> place = PlaceOf(focus);
        if (!place) return false;
        Action action = ActionOf(*place, key);
        switch (*place) {
            case Place::ComboBox: return ComboAction(focus, action);
            case Place::ListBox: return ListAction(focus, action);
            default:
                if (action != Action::Press) return false;
                user::Click(focus.handle);
                return true;
        }
    }

    bool HandleEdit(const ControlView& edit, const Key& key) {
        LineState& line = state_.Edit(edit);
        // The key is tried on a copy. The stored line changes only once the result is known to
        // stand, so a refused edit leaves its text and caret as they were.
        LineState edited = line;
        LineEdit result = ApplyLineKey(edited, key, 0);
        if (result == LineEdit::Unhandled) return false;
        // The caret moved but the text did not, so the window manager need not be told.
        if (result == LineEdit::Moved) {
            line = edited;
            return true;
        }
        std::string expected = ToAnsi(edited.text);
        // Typing at the end is typing; anything else is an edit of the whole text. Either way
        // the box's limit decides what it takes.
        bool appended = edited.caret == static_cast<int>(edited.text.size()) &&
                        edited.text.size() == line.text.size() + 1 &&
                        edited.text.compare(0, line.text.size(), line.text) == 0;
        // Example: "ab" becoming "abc" with the caret at 3 is typing, and just "c" is sent.
        // Turning "ab" into "xab" leaves the caret at 1, so the whole new text is sent instead.
        if (appended) {
            user::Type(edit.handle, ToAnsi(edited.text.substr(line.text.size())));
        } else {
            // A box full to its limit takes nothing more anywhere, as typing at its end.
            bool grows = expected.size() > edit.text.size();
            // Lengths are counted in bytes of the converted text, and a limit of 0 or less is not
            // enforced here. Edits that do not lengthen the text pass even when it is already over
            // the limit, so it can still be shortened.
            if (grows && edit.textLimit > 0 && expected.size() > static_cast<size_t>(edit.textLimit)) {
                ::beep();
                return true;
            }
            user::EditText(edit.handle, expected);
        }
        auto after = talwin::view::Control(edit.handle);
        // The edited line, with its caret, is kept only if the box now holds exactly the text
        // meant. Otherwise the old line stays, and the next DialogState::Edit takes over whatever
        // text the box has if it differs.
        if (after && after->text == expected) {
            line = edited;
        } else if (after && after->text.size() < expected.size()) {
            // The box's limit stopped the typing: the terminal's bell says so, as a box does
            // that reports it is full.
            ::beep();
        }
        return true;
    }

    void OpenDropDown(const ControlView& combo) {
        // A combo handle that is not null is what marks the list as open; resetting the drop-down
        // state closes it.
        state_.dropDown.combo = combo.handle;
        // With nothing selected (-1), the highlight starts on the first entry.
        state_.dropDown.highlight = std::max(0, combo.currentSelection);
        state_.dropDown.top = 0;
        state_.dropDown.KeepHighlightInSight(DropDownRows(combo), static_cast<int>(combo.entries.size()));
    }

    int DropDownRows(const ControlView& combo) const {
        RECT cells = layout_.DropDownCells(combo);
        // The frame takes one row at the top and one at the bottom. At least one row is reported,
        // so paging always has a step.
        return std::max(1, static_cast<int>(cells.bottom - cells.top) - 2);
    }

    bool ComboAction(const ControlView& combo, Action action) {
        int count = static_cast<int>(combo.entries.size());
        if (action == Action::OpenList) {
            OpenDropDown(combo);
            return true;
        }
        // An empty list lets the key go on to the dialog, so an arrow may still move the focus.
        if (!MovesCaret(action) || count == 0) return false;
        int target = MoveCaret(combo.currentSelection, action, count, 1);
        if (target != combo.currentSelection) user::Choose(combo.handle, target);
        // The key counts as used even at the end of the list, so Down on the last entry does not
        // move the focus to another control.
        return true;
    }

    // Handles the event for an open list, true meaning nothing else may see it. Unlike the closed
    // list, moving the highlight selects nothing; the choice is made by choose.
    bool HandleDropDown(const Key& key) {
        DropDownState& drop = state_.dropDown;
        auto combo = talwin::view::Control(drop.combo);
        // The combo may have vanished or been disabled since its list was opened. The list is then
        // closed and the event is treated as if it had not been open.
        if (!combo || !Usable(*combo)) {
            drop = DropDownState{};
            return false;
        }
        int count = static_cast<int>(combo->entries.size());
        int rows = DropDownRows(*combo);
        auto choose = [&](int index) {
            // The handle is saved first because the reset on the next line clears it. The list is
            // thus already closed when Choose runs, and an index out of range or already selected
            // just closes it.
            HWND handle = drop.combo;
            drop = DropDownState{};
            if (index >= 0 && index < count && index != combo->currentSelection) user::Choose(handle, index);
        };
        if (key.kind == Key::Kind::Mouse) {
            RECT cells = layout_.DropDownCells(*combo);
            RECT inside{cells.left + 1, cells.top + 1, cells.right - 1, cells.bottom - 1};
            if (key.wheel != 0) {
                // The wheel moves the highlight rather than the window on the list, as
                // KeepHighlightInSight would pull the window back to it anyway. None makes
                // MoveCaret clamp without a further step.
                drop.highlight = MoveCaret(drop.highlight + kScrollStep * key.wheel, Action::None, count, rows);
            } else if (Contains(inside, key.x, key.y)) {
                // The row inside the frame counts from the first entry in sight: with top 3 and
                // inside.top 11, a click at y 13 chooses entry 5. A row below the last entry
                // closes the list without a choice.
                choose(drop.top + key.y - static_cast<int>(inside.top));
                return true;
            } else if (!Contains(cells, key.x, key.y)) {
                drop = DropDownState{};
                // A click on the combo itself ends here; passed on, it would open the list again
                // at once. A click on the list's frame matches none of these branches and leaves
                // the list open.
                return Contains(combo->cells, key.x, key.y);  // a click elsewhere goes on to what it hits
            }
            drop.KeepHighlightInSight(rows, count);
            return true;
        }
        Action action = ActionOf(Place::DropDown, key);
        if (action == Action::CloseList) {
            drop = DropDownState{};
            return true;
        }
        if (action == Action::ChooseHighlighted) {
            choose(drop.highlight);
            return true;
        }
        if (MovesCaret(action)) {
            drop.highlight = MoveCaret(drop.highlight, action, count, rows);
        } else if (IsPrintable(key)) {
            // A letter moves to the next entry that begins with it.
            for (int step = 1; step <= count; ++step) {
                // Starts after the highlight and wraps round to it last: with 5 entries and the
                // highlight at 3, the order is 4, 0, 1, 2, 3. Repeating a letter thus cycles
                // through its entries, and with no entries the loop never reaches the division.
                int index = (drop.highlight + step) % count;
                std::wstring entry = ToWide(combo->entries[index]);
                if (!entry.empty() && std::towlower(entry[0]) == std::towlower(key.character)) {
                    drop.highlight = index;
                    break;
                }
            }
        }
        drop.KeepHighlightInSight(rows, count);
        // Keys without a meaning here are swallowed too, so F1 or a mnemonic does nothing to the
        // dialog while the list is open.
        return true;
    }

    // In a multiple-selection list this flips the entry's mark, so calling it twice undoes the
    // choice; otherwise it selects the entry.
    void Select(const ControlView& list, int index) {
        if (list.multipleSelection) user::ToggleItem(list.handle, index);
        else user::Choose(list.handle, index);
    }

    bool ListAction(const ControlView& list, Action action) {
        // DialogState::List also clamps the caret to the entries there are now, so the caret is a
        // valid index whenever count is above 0.
        ListState& state = state_.List(list);
        int count = static_cast<int>(list.entries.size());
        switch (action) {
            case Action::Press:
                if (count > 0) Select(list, state.caret);
                return true;
            case Action::ScrollLeft: state.scroll -= kScrollStep; break;
            case Action::ScrollRight: state.scroll += kScrollStep; break;
            default:
                if (!MovesCaret(action)) return false;
                state.caret = MoveCaret(state.caret, action, count, ListRows(list));
                // A single-selection list follows its caret; a multiple-selection one waits for Space.
                if (!list.multipleSelection && count > 0 && state.caret != list.currentSelection) Select(list, state.caret);
                break;
        }
        // Called for its effect: it scrolls the list to the moved caret and limits the sideways
        // scroll, which the cases above change without checking.
        state_.List(list);
        return true;
    }

    // --- The mouse: what the click hit, then what that does ---

    std::optional<Hit> HitTest(int x, int y) const {
        // The first control in view order that holds the cell wins. Group boxes are passed over
        // because they surround other controls and would take their clicks.
        for (const auto& control : dialog_.controls) {
            if (!Usable(control) || control.kind == ControlKind::GroupBox) continue;
            RECT cells = control.cells;
            if (control.kind == ControlKind::ComboBox) {
                int row = layout_.Of(control).row;
                // Just the row of the closed field counts, so that clicks below it can reach the
                // controls there.
                cells = RECT{cells.left, row, cells.right, row + 1};
            }
            if (!Contains(cells, x, y)) continue;
            Hit hit{&control};
            // The text starts one cell after the field's left edge: with fieldLeft 20, a click at
            // x 23 is column 2.
            if (control.kind == ControlKind::Edit) hit.column = x - layout_.Of(control).fieldLeft - 1;
            if (control.kind == ControlKind::ListBox) {
                RECT inside = ListInside(control);
                // Going through DialogState::List brings top up to date before it is used. With
                // top 4, a click on the third row inside means entry 6; the frame and the rows
                // past the last entry leave -1.
                int entry = state_.List(control).top + y - static_cast<int>(inside.top);
                if (Contains(inside, x, y) && entry < static_cast<int>(control.entries.size())) hit.entry = entry;
            }
            return hit;
        }
        return std::nullopt;
    }

    void Click(const Key& key) {
        std::optional<Hit> hit = HitTest(key.x, key.y);
        if (!hit) return;
        const ControlView& control = *hit->control;
        if (key.wheel != 0) {
            // The wheel acts on the list under the pointer, which need not have the focus and does
            // not get it.
            if (control.kind == ControlKind::ListBox) Wheel(control, key.wheel);
            return;
        }
        switch (control.kind) {
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton:
            case ControlKind::CheckBox:
            case ControlKind::RadioButton: user::Click(control.handle); return;
            case ControlKind::Edit: {
                user::Focus(control.handle);
                LineState& line = state_.Edit(control);
                line.caret = CaretAtColumn(line, hit->column);
                return;
            }
            case ControlKind::ComboBox:
                user::Focus(control.handle);
                OpenDropDown(control);
                return;
            case ControlKind::ListBox:
                user::Focus(control.handle);
                // A click on the frame or on an empty row gives the list the focus and changes
                // nothing else.
                if (hit->entry >= 0) {
                    state_.List(control).caret = hit->entry;
                    Select(control, hit->entry);
                    // Brings the scroll position back in line with the new caret.
                    state_.List(control);
                }
                return;
            case ControlKind::Static: {
                // A click on a label works like its mnemonic.
                Label label = ParseMnemonic(ToWide(control.text));
                // Goes through the same path as the keyboard, including the caret placement when
                // the focus lands in an edit box. A label without a mnemonic does nothing.
                if (label.mnemonic >= 0) Mnemonic(label.text[label.mnemonic]);
                return;
            }
            default: return;
        }
    }

    void Wheel(const ControlView& control, int notches) {
        ListState& list = state_.List(control);
        list.top += kScrollStep * notches;
        // The caret travels with the top, since DialogState::List keeps it in sight: a top of 3
        // with the caret left at 0 would be drawn straight back to 0. Nothing is selected, even in
        // a single-selection list, whose caret may then stand away from its selection.
        list.caret = MoveCaret(list.caret + kScrollStep * notches, Action::None, static_cast<int>(control.entries.size()), 0);
        state_.List(control);
    }

    // The character a click `column` cells into the shown text lands before.
    static int CaretAtColumn(const LineState& line, int column) {
        // Counting starts at the first character shown, and a character is passed only if it fits
        // wholly before the column. With widths 1, 2, 1 and column 2, the caret stops before the
        // wide character; a column beyond the text gives its end.
        int caret = line.scroll, used = 0;
        while (caret < static_cast<int>(line.text.size()) && used + CellWidth(line.text[caret]) <= column)
            used += CellWidth(line.text[caret++]);
        return caret;
    }

    static int ListRows(const ControlView& list) {
        RECT inside = ListInside(list);
        // Never 0, so PageUp and PageDown move the caret even in a list with no room inside.
        return std::max(1, static_cast<int>(inside.bottom - inside.top));
    }

    const DialogView& dialog_;
    DialogState& state_;
    // Computed from the same view when the handler is built, so clicks are matched against the
    // positions that view gives.
    DialogLayout layout_;
};

}  // namespace

// What must survive to the next key is kept in `state`; the handler itself is dropped after this
// call.
void HandleDialogKey(const DialogView& dialog, DialogState& state, const Key& key) {
    KeyHandler(dialog, state).Handle(key);
}

}  // namespace talterm
