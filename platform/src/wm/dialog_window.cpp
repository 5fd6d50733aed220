/*
 * Offers a dialog's messages to the library's procedure first, and gives those it answers with
 * zero, or all of them when none is set, the default handling.
 */
#include "dialog_window.h"

#include "messages.h"

namespace talwin::wm {
namespace {

// Messages whose answer is what the procedure returns, not its DWL_MSGRESULT.
bool AnswersDirectly(UINT message) { return message == WM_INITDIALOG; }

}  // namespace

LRESULT DialogWindow::Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == nullptr) return DefaultDialogProcedure(message, wParam, lParam);
    // The procedure may destroy this dialog, and its members are still read after the call.
    const auto keptAlive = KeepAliveAcrossCalls();
    // Cleared first, so a handled message that sets no result answers 0 rather than an earlier
    // message's value.
    messageResult = 0;
    INT_PTR handled = procedure(Handle(), message, wParam, lParam);
    if (handled != 0) return AnswersDirectly(message) ? handled : messageResult;
    if (!Alive()) return 0;
    return DefaultDialogProcedure(message, wParam, lParam);
}

LRESULT DialogWindow::DefaultDialogProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Closing a dialog is its Cancel.
        Send(Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    default:
        return DefaultProcedure(message, wParam, lParam);
    }
}

}  // namespace talwin::wm
