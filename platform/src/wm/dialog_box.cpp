// DialogBoxParamA and EndDialog: a modal dialog made from a template of the module, run in a
// loop that the front end feeds with the user's input, nested dialogs inside its handlers.
#include <windows.h>

#include <talwin/frontend.h>

#include <optional>

#include "../last_error_text.h"
#include "../module_resources.h"
#include "dialog_builder.h"
#include "focus.h"
#include "messages.h"
#include "modal_stack.h"
#include "registry.h"
#include "window_tree.h"

namespace talwin::wm {
namespace {

// Who owns the dialog and which front end it runs on. A window handle this layer did not make
// is never looked into: such a caller may ask the user, so the dialog runs on an interactive
// front end, owned by the desktop.
struct Placement {
    HWND owner = nullptr;
    FrontEnd* frontEnd = nullptr;
    DWORD error = ERROR_SUCCESS;
};

Placement PlaceDialog(HWND parent) {
    Placement placement;
    if (parent == nullptr) {
        placement.owner = DesktopHandle();
        placement.frontEnd = CurrentFrontEnd();
    } else if (auto top = TopLevelOf(parent)) {
        placement.owner = top->Handle();
        placement.frontEnd = CurrentFrontEnd();
    } else {
        placement.owner = DesktopHandle();
        placement.frontEnd = InteractiveFrontEnd();
        // A terminal that cannot draw, or a front end that is not installed, has said so in the
        // last error, with its type.
        if (placement.frontEnd == nullptr) {
            const DWORD why = GetLastError();
            placement.error = why == ERROR_DEVICE_NOT_AVAILABLE || why == ERROR_MOD_NOT_FOUND ? why : ERROR_INVALID_WINDOW_HANDLE;
        }
    }
    // Nobody could see the dialog or answer it.
    if (placement.frontEnd == nullptr && placement.error == ERROR_SUCCESS) placement.error = ERROR_NOT_SUPPORTED;
    return placement;
}

void SetEnabled(Window& window, bool enabled) { EnableWindow(window.Handle(), enabled ? TRUE : FALSE); }

// The dialog takes the user's input: its frame shows it active and the focus is inside it
// (the control it had last, else the dialog itself).
void Activate(DialogWindow& dialog) {
    Send(dialog.Handle(), WM_NCACTIVATE, TRUE);
    if (!dialog.Alive()) return;
    HWND focus = FocusedWindow();
    if (focus != nullptr && IsWithin(focus, dialog.Handle())) return;
    auto saved = FindWindow(dialog.savedFocus);
    bool usable = saved && IsWithin(saved->Handle(), dialog.Handle()) && saved->Enabled() && saved->Visible();
    MoveFocus(usable ? saved->Handle() : dialog.Handle());
}

INT_PTR RunModal(DialogWindow& dialog, FrontEnd& frontEnd, HWND owner, LPARAM initParam) {
    // Kept: the dialog may destroy itself while it runs.
    const HWND handle = dialog.Handle();
    auto ownerWindow = FindWindow(owner);
    auto ownerDialog = FindWindowAs<DialogWindow>(owner);
    HWND focusBefore = FocusedWindow();
    if (ownerDialog && focusBefore != nullptr && IsWithin(focusBefore, owner)) ownerDialog->savedFocus = focusBefore;

    HWND firstTabStop = FirstTabStop(dialog);
    LRESULT setFocus = Send(dialog.Handle(), WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), initParam);
    if (dialog.Alive() && setFocus != 0 && firstTabStop != nullptr && FindWindow(firstTabStop)) MoveFocus(firstTabStop);

    // The owner takes no input while the dialog runs; the desktop is never disabled.
    bool ownerDisabled = false;
    if (ownerWindow && ownerWindow->Kind() != WindowKind::Desktop && ownerWindow->Enabled()) {
        SetEnabled(*ownerWindow, false);
        ownerDisabled = true;
    }
    if (dialog.Alive()) {
        dialog.style |= WS_VISIBLE;
        PushModalDialog(dialog.Handle());
        if (ownerDialog) Send(owner, WM_NCACTIVATE, FALSE);
        Activate(dialog);
        frontEnd.DialogOpened(dialog.Handle());
    }
    std::optional<FrontEndFailure> failure;
    while (dialog.Alive() && !dialog.ended) {
        if (!frontEnd.WaitForInput(dialog.Handle()) && dialog.Alive() && !dialog.ended) {
            // No input will ever come: the dialog ends as if cancelled, or, where the person's
            // window went away with an error, as a dialog that could not be shown.
            dialog.ended = true;
            failure = frontEnd.Failure();
            dialog.result = failure ? -1 : IDCANCEL;
        }
    }
    INT_PTR result = dialog.result;
    PopModalDialog(handle);
    if (ownerDisabled && ownerWindow->Alive()) SetEnabled(*ownerWindow, true);
    if (ownerDialog && ownerDialog->Alive()) {
        Activate(*ownerDialog);
    } else {
        auto before = FindWindow(focusBefore);
        MoveFocus(before && !IsWithin(focusBefore, handle) ? focusBefore : nullptr);
    }
    frontEnd.DialogEnded(handle, result);
    DestroyWindowTree(handle);
    // Last, so that nothing the dialog did on its way out hides it.
    if (failure) SetLastErrorWithText(failure->code, failure->text);
    return result;
}

}  // namespace
}  // namespace talwin::wm

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    using namespace talwin::wm;
    const talwin::DialogResource* dialogTemplate = talwin::FindModuleDialog(hInstance, lpTemplateName);
    if (dialogTemplate == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    Placement placement = PlaceDialog(hWndParent);
    if (placement.error != ERROR_SUCCESS) {
        // Kept as it is, with the description it may carry.
        if (GetLastError() != placement.error) SetLastError(placement.error);
        return -1;
    }
    talwin::CurrentFrontEndScope scope(placement.frontEnd);
    auto dialog = BuildDialog(*dialogTemplate, placement.owner, lpDialogFunc);
    return RunModal(*dialog, *placement.frontEnd, placement.owner, dwInitParam);
}

extern "C" BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    auto dialog = talwin::wm::FindWindowAs<talwin::wm::DialogWindow>(hDlg);
    if (!dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The modal loop sees it when the handler that called this returns.
    dialog->ended = true;
    dialog->result = nResult;
    return TRUE;
}
