#include "controls.h"

#include "changes.h"
#include "messages.h"

#include <talwin/text.h>

#include <cwchar>

namespace talwin::wm {
namespace {

// The length in bytes of the character that starts `text`; a byte that starts none is one.
size_t CharacterLength(std::string_view text) {
    std::mbstate_t state{};
    size_t length = std::mbrlen(text.data(), text.size(), &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) return 1;
    return length;
}

}  // namespace

LRESULT EditControl::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        // The program's text is not held to the limit, and it changes the box as typing does.
        LRESULT result = DefaultProcedure(message, wParam, lParam);
        Notify(*this, EN_CHANGE);
        return result;
    }
    case EM_LIMITTEXT:
        limit_ = wParam == 0 || wParam > static_cast<WPARAM>(kLargestLimit) ? kLargestLimit : static_cast<int>(wParam);
        NoteChange();
        return 0;
    case EM_GETLIMITTEXT:
        return limit_;
    case WM_GETDLGCODE:
        // The box keeps its arrows for the caret and its letters for typing.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
        Notify(*this, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(*this, EN_KILLFOCUS);
        return 0;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

void EditControl::Type(std::string_view text) {
    const auto keptAlive = KeepAliveAcrossCalls();
    while (!text.empty() && Alive()) {
        size_t length = CharacterLength(text);
        if (Text().size() + length > static_cast<size_t>(limit_)) {
            Notify(*this, EN_MAXTEXT);
            return;
        }
        StoreText(Text() + std::string(text.substr(0, length)));
        text.remove_prefix(length);
        Notify(*this, EN_CHANGE);
    }
}

void EditControl::Edit(std::string_view text) {
    const auto keptAlive = KeepAliveAcrossCalls();
    std::string_view fitted = text.substr(0, talwin::TextFitLength(text, static_cast<size_t>(limit_)));
    if (fitted.size() < text.size()) Notify(*this, EN_MAXTEXT);
    if (!Alive() || fitted == Text()) return;
    StoreText(fitted);
    Notify(*this, EN_CHANGE);
}

}  // namespace talwin::wm
