/*
 * Keeps the process's current front end in one atomic pointer and works out from a message box's
 * flags which buttons it has. MessageBoxButtons is the single table of buttons: the other two
 * message box functions read it, so its order is the order a default-button index counts in.
 */
#include <talwin/frontend.h>

#include <array>
#include <atomic>
#include <span>

namespace talwin {
namespace {

std::atomic<FrontEnd*> gCurrentFrontEnd{nullptr};

}  // namespace

// Gives back the front end set before, and deletes neither the old nor the new one.
FrontEnd* SetFrontEnd(FrontEnd* frontEnd) { return gCurrentFrontEnd.exchange(frontEnd); }

FrontEnd* CurrentFrontEnd() { return gCurrentFrontEnd.load(); }

bool MessageBoxAsks(UINT flags) { return MessageBoxButtons(flags).size() > 1; }

// The spans point into static arrays, so they stay valid after the call.
std::span<const int> MessageBoxButtons(UINT flags) {
    static constexpr std::array<int, 1> ok{IDOK};
    static constexpr std::array<int, 2> okCancel{IDOK, IDCANCEL};
    static constexpr std::array<int, 3> abortRetryIgnore{IDABORT, IDRETRY, IDIGNORE};
    static constexpr std::array<int, 3> yesNoCancel{IDYES, IDNO, IDCANCEL};
    static constexpr std::array<int, 2> yesNo{IDYES, IDNO};
    static constexpr std::array<int, 2> retryCancel{IDRETRY, IDCANCEL};
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return okCancel;
    case MB_ABORTRETRYIGNORE: return abortRetryIgnore;
    case MB_YESNOCANCEL: return yesNoCancel;
    case MB_YESNO: return yesNo;
    case MB_RETRYCANCEL: return retryCancel;
    default: return ok;
    }
}

int DefaultMessageBoxAnswer(UINT flags) {
    auto buttons = MessageBoxButtons(flags);
    // MB_DEFBUTTON2 is 0x100, so the shift gives index 1: with MB_YESNO that is IDNO, while
    // MB_DEFBUTTON3 gives 2, beyond both buttons, and so IDYES.
    size_t index = (flags & MB_DEFMASK) >> 8;
    // A default beyond the box's buttons falls back to the first, as on Win32.
    return index < buttons.size() ? buttons[index] : buttons.front();
}

}  // namespace talwin
