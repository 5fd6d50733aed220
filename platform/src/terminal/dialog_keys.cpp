#include "dialog_keys.h"

#include "curses.h"
#include "dialog_layout.h"
#include "display_text.h"

#include <talwin/user_input.h>

#include <algorithm>
#include <cwctype>

namespace talterm {
namespace {

using talwin::view::ControlKind;
using talwin::view::ControlView;
using talwin::view::DialogView;
namespace user = talwin::user;

constexpr int kListScrollStep = 4;

bool Usable(const ControlView& control) { return control.visible && control.enabled; }

bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool IsEnter(const Key& key) {
    return (key.kind == Key::Kind::Char && (key.character == L'\r' || key.character == L'\n')) ||
           (key.kind == Key::Kind::Code && key.code == KEY_ENTER);
}

bool IsChar(const Key& key, wchar_t character) {
    return key.kind == Key::Kind::Char && key.character == character;
}

bool IsCode(const Key& key, int code) { return key.kind == Key::Kind::Code && key.code == code; }

const ControlView* Focused(const DialogView& dialog) {
    for (const auto& control : dialog.controls)
        if (control.focused || (dialog.focus != nullptr && control.handle == dialog.focus)) return &control;
    return nullptr;
}

size_t IndexOf(const DialogView& dialog, const ControlView& control) {
    return static_cast<size_t>(&control - dialog.controls.data());
}

class KeyHandler {
public:
    KeyHandler(const DialogView& dialog, DialogState& state) : dialog_(dialog), state_(state), layout_(dialog) {}

    void Handle(const Key& key) {
        if (state_.dropDown.combo != nullptr && HandleDropDown(key)) return;
        if (key.kind == Key::Kind::Mouse) return Click(key);
        if (key.kind != Key::Kind::Char && key.kind != Key::Kind::Code) return;
        const ControlView* focus = Focused(dialog_);

        if (IsCode(key, KEY_F(1))) return void(user::PressHelp(dialog_.handle));
        if (IsChar(key, L'\t') && !key.alt) return MoveFocus(1);
        if (IsCode(key, KEY_BTAB)) return MoveFocus(-1);
        if (IsChar(key, 27)) return void(user::PressEscape(dialog_.handle));
        if (IsEnter(key)) return void(user::PressEnter(dialog_.handle));
        if (focus != nullptr && Usable(*focus) && HandleFocused(*focus, key)) return;
        if (key.kind == Key::Kind::Char && std::iswprint(key.character)) {
            // A mnemonic: with Alt anywhere, alone where no edit box has the focus.
            bool inEdit = focus != nullptr && focus->kind == ControlKind::Edit;
            if (key.alt || !inEdit) Mnemonic(key.character);
        }
    }

private:
    // The control of the next mnemonic `character` after the focus, in template order.
    const ControlView* MnemonicOwner(wchar_t character) const {
        const auto& controls = dialog_.controls;
        const ControlView* focus = Focused(dialog_);
        size_t start = focus != nullptr ? IndexOf(dialog_, *focus) + 1 : 0;
        for (size_t step = 0; step < controls.size(); ++step) {
            const ControlView& control = controls[(start + step) % controls.size()];
            if (!control.visible) continue;
            Label label = ParseMnemonic(ToWide(control.text));
            if (label.mnemonic >= 0 && std::towlower(label.text[label.mnemonic]) == std::towlower(character)) return &control;
        }
        return nullptr;
    }

    void Mnemonic(wchar_t character) {
        std::string bytes = ToAnsi(std::wstring(1, character));
        if (bytes.size() != 1) return;
        // A label's letter goes to the box it labels on screen, which its place in the
        // template need not say; everything else is the dialog's own mnemonic.
        if (const ControlView* owner = MnemonicOwner(character);
            owner != nullptr && (owner->kind == ControlKind::Static || owner->kind == ControlKind::GroupBox)) {
            int target = LabelTarget(dialog_, IndexOf(dialog_, *owner));
            if (target >= 0 && Usable(dialog_.controls[target])) {
                FocusOn(dialog_.controls[target].handle);
                return;
            }
        }
        user::PressMnemonic(dialog_.handle, bytes[0]);
        PutCaretAtEndOfFocus();
    }

    // After the focus moved to an edit box, its caret waits at the end of the text.
    void PutCaretAtEndOfFocus() {
        auto dialog = talwin::view::Dialog(dialog_.handle);
        if (!dialog) return;
        for (const auto& control : dialog->controls)
            if (control.focused && control.kind == ControlKind::Edit) {
                LineState& line = state_.Edit(control);
                line.caret = static_cast<int>(line.text.size());
            }
    }

    void FocusOn(HWND control) {
        user::Focus(control);
        PutCaretAtEndOfFocus();
    }

    // Tab, Shift+Tab and the arrows that move between controls are the window manager's.
    void MoveFocus(int step) {
        user::PressTab(dialog_.handle, step < 0);
        PutCaretAtEndOfFocus();
    }

    void Arrow(int step) {
        user::PressArrow(dialog_.handle, step < 0);
        PutCaretAtEndOfFocus();
    }

    bool HandleFocused(const ControlView& focus, const Key& key) {
        switch (focus.kind) {
            case ControlKind::Edit: return HandleEdit(focus, key);
            case ControlKind::ComboBox: return HandleCombo(focus, key);
            case ControlKind::ListBox: return HandleList(focus, key);
            case ControlKind::RadioButton:
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton:
            case ControlKind::CheckBox:
                if (IsChar(key, L' ') && (!key.alt || focus.kind == ControlKind::RadioButton)) return user::Click(focus.handle), true;
                if (IsCode(key, KEY_UP) || IsCode(key, KEY_LEFT)) return Arrow(-1), true;
                if (IsCode(key, KEY_DOWN) || IsCode(key, KEY_RIGHT)) return Arrow(1), true;
                return false;
            default: return false;
        }
    }

    bool HandleEdit(const ControlView& edit, const Key& key) {
        LineState& line = state_.Edit(edit);
        LineState edited = line;
        LineEdit result = ApplyLineKey(edited, key, 0);
        if (result == LineEdit::Unhandled) return false;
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
        if (appended) {
            user::Type(edit.handle, ToAnsi(edited.text.substr(line.text.size())));
        } else {
            // A box full to its limit takes nothing more anywhere, as typing at its end.
            bool grows = expected.size() > edit.text.size();
            if (grows && edit.textLimit > 0 && expected.size() > static_cast<size_t>(edit.textLimit)) return true;
            user::EditText(edit.handle, expected);
        }
        auto after = talwin::view::Control(edit.handle);
        if (after && after->text == expected) line = edited;
        return true;
    }

    void OpenDropDown(const ControlView& combo) {
        state_.dropDown.combo = combo.handle;
        state_.dropDown.highlight = std::max(0, combo.currentSelection);
        state_.dropDown.top = 0;
    }

    bool HandleCombo(const ControlView& combo, const Key& key) {
        int count = static_cast<int>(combo.entries.size());
        int selection = combo.currentSelection;
        if (IsChar(key, L' ') || IsCode(key, KEY_F(4)) || (key.alt && IsCode(key, KEY_DOWN))) {
            OpenDropDown(combo);
            return true;
        }
        if (key.alt || count == 0) return false;
        int target = -1;
        if (IsCode(key, KEY_DOWN) || IsCode(key, KEY_RIGHT)) target = std::min(count - 1, selection + 1);
        else if (IsCode(key, KEY_UP) || IsCode(key, KEY_LEFT)) target = std::max(0, selection - 1);
        else if (IsCode(key, KEY_HOME)) target = 0;
        else if (IsCode(key, KEY_END)) target = count - 1;
        else return false;
        if (target != selection) user::Choose(combo.handle, target);
        return true;
    }

    bool HandleDropDown(const Key& key) {
        DropDownState& drop = state_.dropDown;
        auto combo = talwin::view::Control(drop.combo);
        if (!combo || !Usable(*combo)) {
            drop = DropDownState{};
            return false;
        }
        int count = static_cast<int>(combo->entries.size());
        RECT cells = layout_.DropDownCells(*combo);
        int rows = std::max(1, static_cast<int>(cells.bottom - cells.top) - 2);
        auto choose = [&](int index) {
            HWND handle = drop.combo;
            drop = DropDownState{};
            if (index >= 0 && index < count && index != combo->currentSelection) user::Choose(handle, index);
        };
        if (key.kind == Key::Kind::Mouse) {
            RECT inside{cells.left + 1, cells.top + 1, cells.right - 1, cells.bottom - 1};
            if (key.wheel != 0) {
                drop.highlight = std::clamp(drop.highlight + key.wheel, 0, std::max(0, count - 1));
                return true;
            }
            if (Contains(inside, key.x, key.y)) {
                choose(drop.top + key.y - static_cast<int>(inside.top));
                return true;
            }
            if (Contains(cells, key.x, key.y)) return true;  // its frame
            drop = DropDownState{};
            return Contains(combo->cells, key.x, key.y);  // a click elsewhere goes on to what it hits
        }
        if (IsChar(key, 27) || IsChar(key, L'\t') || IsCode(key, KEY_BTAB) || IsCode(key, KEY_F(4))) {
            drop = DropDownState{};
            return true;
        }
        if (IsEnter(key) || IsChar(key, L' ') || (key.alt && IsCode(key, KEY_UP))) {
            choose(drop.highlight);
            return true;
        }
        if (IsCode(key, KEY_UP)) drop.highlight = std::max(0, drop.highlight - 1);
        else if (IsCode(key, KEY_DOWN)) drop.highlight = std::min(count - 1, drop.highlight + 1);
        else if (IsCode(key, KEY_PPAGE)) drop.highlight = std::max(0, drop.highlight - rows);
        else if (IsCode(key, KEY_NPAGE)) drop.highlight = std::min(count - 1, drop.highlight + rows);
        else if (IsCode(key, KEY_HOME)) drop.highlight = 0;
        else if (IsCode(key, KEY_END)) drop.highlight = count - 1;
        else if (key.kind == Key::Kind::Char && std::iswprint(key.character)) {
            // A letter moves to the next entry that begins with it.
            for (int step = 1; step <= count; ++step) {
                int index = (drop.highlight + step) % count;
                std::wstring entry = ToWide(combo->entries[index]);
                if (!entry.empty() && std::towlower(entry[0]) == std::towlower(key.character)) {
                    drop.highlight = index;
                    break;
                }
            }
        }
        drop.highlight = std::max(0, drop.highlight);
        return true;
    }

    void Select(const ControlView& list, int index) {
        if (list.multipleSelection) user::ToggleItem(list.handle, index);
        else user::Choose(list.handle, index);
    }

    bool HandleList(const ControlView& list, const Key& key) {
        ListState& state = state_.List(list);
        int count = static_cast<int>(list.entries.size());
        int rows = std::max(1, static_cast<int>(list.cells.bottom - list.cells.top) - 2);
        if (key.alt) return false;
        if (IsChar(key, L' ')) {
            if (count > 0) Select(list, state.caret);
            return true;
        }
        int caret = state.caret;
        if (IsCode(key, KEY_UP)) caret = std::max(0, caret - 1);
        else if (IsCode(key, KEY_DOWN)) caret = std::min(count - 1, caret + 1);
        else if (IsCode(key, KEY_PPAGE)) caret = std::max(0, caret - rows);
        else if (IsCode(key, KEY_NPAGE)) caret = std::min(count - 1, caret + rows);
        else if (IsCode(key, KEY_HOME)) caret = 0;
        else if (IsCode(key, KEY_END)) caret = count - 1;
        else if (IsCode(key, KEY_LEFT)) { state.scroll = std::max(0, state.scroll - kListScrollStep); return true; }
        else if (IsCode(key, KEY_RIGHT)) { state.scroll += kListScrollStep; return true; }
        else return false;
        state.caret = std::max(0, caret);
        // A single-selection list follows its caret; a multiple-selection one waits for Space.
        if (!list.multipleSelection && count > 0 && state.caret != list.currentSelection) Select(list, state.caret);
        return true;
    }

    void Click(const Key& key) {
        for (const auto& control : dialog_.controls) {
            if (!Usable(control) || control.kind == ControlKind::GroupBox) continue;
            RECT cells = control.cells;
            if (control.kind == ControlKind::ComboBox) {
                int row = layout_.Of(control).row;
                cells = RECT{cells.left, row, cells.right, row + 1};
            }
            if (!Contains(cells, key.x, key.y)) continue;
            if (key.wheel != 0) {
                if (control.kind == ControlKind::ListBox) {
                    ListState& list = state_.List(control);
                    list.top = std::max(0, list.top + 3 * key.wheel);
                    list.caret = std::clamp(list.caret + 3 * key.wheel, 0, std::max(0, static_cast<int>(control.entries.size()) - 1));
                }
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
                    int column = key.x - layout_.Of(control).fieldLeft - 1;
                    int caret = line.scroll, used = 0;
                    while (caret < static_cast<int>(line.text.size()) && used + CellWidth(line.text[caret]) <= column)
                        used += CellWidth(line.text[caret++]);
                    line.caret = caret;
                    return;
                }
                case ControlKind::ComboBox:
                    user::Focus(control.handle);
                    OpenDropDown(control);
                    return;
                case ControlKind::ListBox: {
                    user::Focus(control.handle);
                    ListState& list = state_.List(control);
                    bool bordered = (control.style & WS_BORDER) != 0;
                    int index = list.top + key.y - static_cast<int>(control.cells.top) - (bordered ? 1 : 0);
                    if (index >= 0 && index < static_cast<int>(control.entries.size())) {
                        list.caret = index;
                        Select(control, index);
                    }
                    return;
                }
                case ControlKind::Static: {
                    // A click on a label works like its mnemonic.
                    Label label = ParseMnemonic(ToWide(control.text));
                    if (label.mnemonic >= 0) Mnemonic(label.text[label.mnemonic]);
                    return;
                }
                default: return;
            }
        }
    }

    const DialogView& dialog_;
    DialogState& state_;
    DialogLayout layout_;
};

}  // namespace

void HandleDialogKey(const DialogView& dialog, DialogState& state, const Key& key) {
    KeyHandler(dialog, state).Handle(key);
}

}  // namespace talterm
