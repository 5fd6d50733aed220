/*
 * Turns a dialog template into a dialog window with its controls. Style, text and frame are set
 * first, because the window's rectangle is worked out from the frame. The dialog is then attached
 * under its owner, and last come the controls, in template order. FirstTabStop later walks that
 * same order to find where the focus starts.
 */
#include "dialog_builder.h"

#include "controls.h"
#include "geometry.h"
#include "registry.h"
#include "window_tree.h"

#include <algorithm>

namespace talwin::wm {
namespace {

bool HasFrame(DWORD style) { return (style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME)) != 0; }

// A window wider or higher than the screen keeps its left or top edge on it.
RECT KeptOnScreen(RECT window, const RECT& screen) {
    // The left and top checks come second and count the shift already made, so they win when the
    // window does not fit. On a screen from 0 to 80, a window from 70 to 100 gets dx = -20 and
    // ends at 80. One from 10 to 110 gets -30, then 0 - 10 = -10, and starts at 0.
    LONG dx = 0, dy = 0;
    if (window.right > screen.right) dx = screen.right - window.right;
    if (window.left + dx < screen.left) dx = screen.left - window.left;
    if (window.bottom > screen.bottom) dy = screen.bottom - window.bottom;
    if (window.top + dy < screen.top) dy = screen.top - window.top;
    return Offset(window, dx, dy);
}

RECT DialogRect(const DialogResource& t, const Window& dialog, HWND owner) {
    RECT client = UnitsToCells(0, 0, t.cx, t.cy);
    LONG width = client.right + dialog.frame.left + dialog.frame.right;
    LONG height = client.bottom + dialog.frame.top + dialog.frame.bottom;
    RECT screen = Desktop().rect;
    RECT window{};
    if ((t.style & DS_CENTER) != 0) {
        LONG left = screen.left + (screen.right - screen.left - width) / 2;
        LONG top = screen.top + (screen.bottom - screen.top - height) / 2;
        window = RECT{left, top, left + width, top + height};
    } else {
        auto ownerWindow = FindWindow(owner);
        // Without an owner window the template's position counts from the screen's corner.
        RECT origin = ownerWindow ? ClientScreenRect(*ownerWindow) : screen;
        LONG left = origin.left + HorizontalUnitsToCells(t.x);
        LONG top = origin.top + VerticalUnitsToCells(t.y);
        window = RECT{left, top, left + width, top + height};
    }
    return KeptOnScreen(window, screen);
}

void AddControl(DialogWindow& dialog, const DialogControlResource& c) {
    auto control = MakeWindowOfClass(c.className != nullptr ? c.className : "");
    control->style = c.style | WS_CHILD;
    control->exStyle = c.exStyle;
    control->id = static_cast<int>(c.id);
    // Kept in dialog units beside the cell rectangle: the dialog manager matches labels to their
    // boxes by these.
    control->units = RECT{c.x, c.y, c.x + c.cx, c.y + c.cy};
    control->rect = UnitsToCells(c.x, c.y, c.cx, c.cy);
    control->StoreText(c.text != nullptr ? c.text : "");
    AttachChild(control, dialog);
}

}  // namespace

std::shared_ptr<DialogWindow> BuildDialog(const DialogResource& t, HWND owner, DLGPROC procedure) {
    auto dialog = std::make_shared<DialogWindow>();
    dialog->procedure = procedure;
    dialog->style = t.style & ~static_cast<DWORD>(WS_CHILD);
    dialog->exStyle = t.exStyle;
    dialog->templateId = static_cast<int>(t.id);
    dialog->extendedTemplate = t.extended;
    dialog->StoreText(t.title != nullptr ? t.title : "");
    // One cell on each side, which DialogRect adds to the client size: a client of 40 by 10 cells
    // makes a window of 42 by 12.
    if (HasFrame(t.style)) dialog->frame = RECT{1, 1, 1, 1};
    dialog->rect = DialogRect(t, *dialog, owner);
    AttachTopLevel(dialog, owner);
    for (std::size_t i = 0; i < t.controlCount; ++i) AddControl(*dialog, t.controls[i]);
    return dialog;
}

// Looks only at state and style. Unlike TabOrder, it sends no WM_GETDLGCODE and does not treat
// radio buttons as a group. Null when no control qualifies.
HWND FirstTabStop(const Window& dialog) {
    for (HWND child : dialog.children) {
        auto control = FindWindow(child);
        if (control && control->Visible() && control->Enabled() && (control->style & WS_TABSTOP) != 0) return child;
    }
    return nullptr;
}

}  // namespace talwin::wm
