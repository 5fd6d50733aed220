// A list box: sorted or not, with one selected entry or (LBS_MULTIPLESEL) any number of them.
#include "controls.h"

#include "changes.h"
#include "messages.h"

namespace talwin::wm {

// The entry list's -1 is the box's answer for an entry it has not.
static_assert(LB_ERR == -1);

// Which field holds the selection depends on the style: `selected_` has one flag per entry for
// multiple selection, while `selection_` is one index, or -1 for none. The indexes come out in
// ascending order.
std::vector<int> ListBoxControl::SelectedItems() const {
    std::vector<int> indexes;
    if (MultipleSelection()) {
        for (int i = 0; i < items_.Count(); ++i)
            if (selected_[static_cast<size_t>(i)]) indexes.push_back(i);
    } else if (selection_ >= 0) {
        indexes.push_back(selection_);
    }
    return indexes;
}

// Runs after the entry is in `items_`, to keep the flags and indexes in step with it. A failed
// insertion passes through as LB_ERR and changes nothing.
int ListBoxControl::Inserted(int index) {
    if (index < 0) return LB_ERR;
    selected_.insert(selected_.begin() + index, false);
    // Entries from `index` on have moved down by one: with entry 2 selected, an insertion at 2
    // makes it 3. A value of -1 stays, since `index` is at least 0 here.
    if (selection_ >= index) ++selection_;
    if (caret_ >= index) ++caret_;
    NoteChange();
    return index;
}

// Expects the entry to be gone from `items_` already, because the caret is checked against the new
// count.
void ListBoxControl::Removed(int index) {
    selected_.erase(selected_.begin() + index);
    // Deleting the selected entry leaves none selected; deleting one above it moves the index up,
    // so 3 becomes 2.
    if (selection_ == index) selection_ = -1;
    else if (selection_ > index) --selection_;
    // When the last entry goes, this gives -1, the value for no caret.
    if (caret_ >= items_.Count()) caret_ = items_.Count() - 1;
    NoteChange();
}

// Returns false only for an index outside the list. With single selection, clicking the selected
// entry again keeps it selected and still notifies.
bool ListBoxControl::ClickItem(int index) {
    if (!items_.Valid(index)) return false;
    // The notification runs the parent's code, which may destroy this box.
    const auto keptAlive = KeepAliveAcrossCalls();
    if (MultipleSelection()) selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
    else selection_ = index;
    caret_ = index;
    NoteChange();
    // Sent last, so that a parent asking for the selection from its handler gets the new one.
    if ((style & LBS_NOTIFY) != 0) Notify(*this, LBN_SELCHANGE);
    return true;
}

LRESULT ListBoxControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
    // Most messages carry an index here, but LB_GETSELITEMS passes the room in its buffer and
    // LB_SETHORIZONTALEXTENT a width. The cast lets a -1 from the caller arrive as -1.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_GETDLGCODE:
        // The arrows move through the entries; a letter is left to the dialog's mnemonics.
        return DLGC_WANTARROWS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (text == nullptr) return LB_ERR;
        // The list changes first and Inserted then adjusts the selection, using the index where
        // the entry really landed.
        return Inserted(message == LB_ADDSTRING ? items_.Add(text, Sorted()) : items_.Insert(index, text));
    }
    case LB_DELETESTRING:
        if (!items_.Erase(index)) return LB_ERR;
        Removed(index);
        return items_.Count();
    case LB_RESETCONTENT:
        items_.Clear();
        selected_.clear();
        selection_ = caret_ = -1;
        NoteChange();
        return LB_OKAY;
    case LB_GETCOUNT:
        return items_.Count();
    case LB_GETTEXT:
        // The caller's buffer has room for the entry, as LB_GETTEXTLEN told it.
        return items_.CopyOut(index, reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN:
        return items_.Length(index);
    case LB_SETSEL: {
        if (!MultipleSelection()) return LB_ERR;
        int which = static_cast<int>(lParam);
        if (which == -1) {
            // An index of -1 sets or clears every flag and leaves the caret where it was.
            selected_.assign(selected_.size(), wParam != 0);
        } else {
            if (!items_.Valid(which)) return LB_ERR;
            selected_[static_cast<size_t>(which)] = wParam != 0;
            caret_ = which;
        }
        NoteChange();
        return LB_OKAY;
    }
    case LB_GETSEL:
        if (!items_.Valid(index)) return LB_ERR;
        return MultipleSelection() ? (selected_[static_cast<size_t>(index)] ? 1 : 0) : (selection_ == index ? 1 : 0);
    case LB_SETCURSEL:
        if (MultipleSelection()) return LB_ERR;
        // An index outside the list, -1 included, clears the selection and answers LB_ERR, while
        // the caret stays.
        selection_ = items_.Valid(index) ? index : -1;
        if (selection_ >= 0) caret_ = selection_;
        NoteChange();
        return selection_ >= 0 ? selection_ : LB_ERR;
    case LB_GETCURSEL:
        // With multiple selection the answer is the caret's entry, whether or not it is selected.
        if (MultipleSelection()) return caret_ >= 0 ? caret_ : LB_ERR;
        return selection_ >= 0 ? selection_ : LB_ERR;
    case LB_GETSELCOUNT:
        return MultipleSelection() ? static_cast<LRESULT>(SelectedItems().size()) : LB_ERR;
    case LB_GETSELITEMS: {
        if (!MultipleSelection()) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        if (out == nullptr) return LB_ERR;
        int written = 0;
        for (int selected : SelectedItems()) {
            // Here `index` is the most entries the caller's buffer can take: with 1, 4 and 6
            // selected and room for 2, it writes 1 and 4 and returns 2. Zero or less writes
            // nothing.
            if (written >= index) break;
            out[written++] = selected;
        }
        return written;
    }
    case LB_SETHORIZONTALEXTENT:
        horizontalExtent_ = index;
        NoteChange();
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return horizontalExtent_;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (text == nullptr) return LB_ERR;
        int found = message == LB_FINDSTRING ? items_.FindPrefix(index, text) : items_.FindExact(index, text);
        return found >= 0 ? found : LB_ERR;
    }
    case WM_SETFOCUS:
        Notify(*this, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(*this, LBN_KILLFOCUS);
        return 0;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

}  // namespace talwin::wm
