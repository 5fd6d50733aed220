/*
 * Keeps a window's text and answers the three text messages from it. A new text goes through
 * StoreText, which notes a change only when the text differs.
 */
#include "window.h"

#include "changes.h"

#include <talwin/text.h>

namespace talwin::wm {

void Window::StoreText(std::string_view text) {
    if (text_ == text) return;
    text_ = std::string(text);
    NoteChange();
}

LRESULT Window::DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        StoreText(text != nullptr ? std::string_view(text) : std::string_view());
        return TRUE;
    }
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        size_t size = wParam;
        // size is at least 1 here, so the subtraction cannot wrap, and the byte it leaves holds
        // the terminator.
        size_t length = talwin::TextFitLength(text_, size - 1);
        text_.copy(buffer, length);
        buffer[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text_.size());
    default:
        return 0;
    }
}

}  // namespace talwin::wm
