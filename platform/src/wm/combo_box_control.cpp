// A drop-down list combo box (the only kind the templates use): a list of entries, one of
// them selected, and the selected entry's text as the box's text.
#include "controls.h"

#include "changes.h"
#include "messages.h"

namespace talwin::wm {
namespace {

// The entry list's -1 is the box's answer for an entry it has not.
static_assert(CB_ERR == -1);

const char* TextArgument(LPARAM lParam) { return reinterpret_cast<const char*>(lParam); }

}  // namespace

void ComboBoxControl::Select(int index) {
    selection_ = items_.Valid(index) ? index : -1;
    StoreText(selection_ >= 0 ? std::string_view(items_.At(selection_)) : std::string_view());
    NoteChange();
}

bool ComboBoxControl::Choose(int index) {
    if (!items_.Valid(index)) return false;
    const auto keptAlive = KeepAliveAcrossCalls();
    Select(index);
    Notify(*this, CBN_SELCHANGE);
    return true;
}

LRESULT ComboBoxControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case WM_GETDLGCODE:
        // The arrows move the selection; a letter is left to the dialog's mnemonics.
        return DLGC_WANTARROWS;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const char* text = TextArgument(lParam);
        if (text == nullptr) return CB_ERR;
        int at = message == CB_ADDSTRING ? items_.Add(text, Sorted()) : items_.Insert(index, text);
        if (at < 0) return CB_ERR;
        if (selection_ >= at) ++selection_;
        NoteChange();
        return at;
    }
    case CB_DELETESTRING:
        if (!items_.Erase(index)) return CB_ERR;
        if (selection_ == index) Select(-1);
        else if (selection_ > index) --selection_;
        NoteChange();
        return items_.Count();
    case CB_RESETCONTENT:
        items_.Clear();
        Select(-1);
        return CB_OKAY;
    case CB_GETCOUNT:
        return items_.Count();
    case CB_GETCURSEL:
        return selection_ >= 0 ? selection_ : CB_ERR;
    case CB_SETCURSEL:
        Select(index);
        return items_.Valid(index) ? index : CB_ERR;
    case CB_GETLBTEXT:
        // The caller's buffer has room for the entry, as CB_GETLBTEXTLEN told it.
        return items_.CopyOut(index, reinterpret_cast<char*>(lParam));
    case CB_GETLBTEXTLEN:
        return items_.Length(index);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        const char* text = TextArgument(lParam);
        if (text == nullptr) return CB_ERR;
        int found = message == CB_FINDSTRINGEXACT ? items_.FindExact(index, text) : items_.FindPrefix(index, text);
        if (found < 0) return CB_ERR;
        if (message == CB_SELECTSTRING) Select(found);
        return found;
    }
    case WM_SETTEXT: {
        // A drop-down list shows only its entries: the text selects the entry it names.
        const char* text = TextArgument(lParam);
        int found = items_.FindExact(-1, text != nullptr ? text : "");
        if (found < 0) return CB_ERR;
        Select(found);
        return TRUE;
    }
    case WM_SETFOCUS:
        Notify(*this, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(*this, CBN_KILLFOCUS);
        return 0;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

}  // namespace talwin::wm
