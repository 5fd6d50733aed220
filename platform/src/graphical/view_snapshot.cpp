/*
 * Copies a dialog view and its controls, in their order, into plain wire structs that hold numbers
 * and wire text in place of window handles and the view's strings. Snapshot fills the dialog's own
 * fields and has WireControl make each control. WireId turns a handle into a number on the way
 * out; ControlOf goes back by comparing that number with the controls of one dialog, so an id that
 * came in is not itself cast to a handle.
 */
#include "view_snapshot.h"

#include "wire_text.h"

#include <cstdint>

namespace talwin::graphical {
namespace {

wire::Rect WireRect(const RECT& rect) {
    return {static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
            static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}

// Mapped name by name, so the two enums need not share their numbering. A value outside the cases
// ends as Other.
wire::ControlKind WireKind(view::ControlKind kind) {
    switch (kind) {
    case view::ControlKind::Edit: return wire::ControlKind::Edit;
    case view::ControlKind::PushButton: return wire::ControlKind::PushButton;
    case view::ControlKind::DefaultPushButton: return wire::ControlKind::DefaultPushButton;
    case view::ControlKind::CheckBox: return wire::ControlKind::CheckBox;
    case view::ControlKind::RadioButton: return wire::ControlKind::RadioButton;
    case view::ControlKind::GroupBox: return wire::ControlKind::GroupBox;
    case view::ControlKind::Static: return wire::ControlKind::Static;
    case view::ControlKind::ComboBox: return wire::ControlKind::ComboBox;
    case view::ControlKind::ListBox: return wire::ControlKind::ListBox;
    case view::ControlKind::Other: break;
    }
    return wire::ControlKind::Other;
}

wire::Control WireControl(const view::ControlView& control) {
    wire::Control out;
    out.handle = WireId(control.handle);
    out.kind = WireKind(control.kind);
    out.id = control.id;
    out.style = control.style;
    out.cells = WireRect(control.cells);
    out.units = WireRect(control.units);
    out.text = ToWireText(control.text);
    out.enabled = control.enabled;
    out.visible = control.visible;
    out.focused = control.focused;
    out.tabStop = control.tabStop;
    out.groupStart = control.groupStart;
    // The reader of a frame fails the whole message on a check state above 2, so a 3, for
    // instance, goes out as 0.
    out.check = control.check <= 2 ? control.check : 0;
    out.entries.reserve(control.entries.size());
    for (const auto& entry : control.entries) out.entries.push_back(ToWireText(entry));
    out.currentSelection = control.currentSelection;
    out.selectedItems.assign(control.selectedItems.begin(), control.selectedItems.end());
    out.multipleSelection = control.multipleSelection;
    out.textLimit = control.textLimit;
    out.horizontalExtent = control.horizontalExtent;
    out.dialogCode = control.dialogCode;
    return out;
}

}  // namespace

std::uint64_t WireId(HWND window) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window)); }

wire::Dialog Snapshot(const view::DialogView& dialog) {
    wire::Dialog out;
    out.handle = WireId(dialog.handle);
    // An owner for which view::Dialog finds nothing goes out as 0, the wire's value for the host's
    // own window.
    out.owner = view::Dialog(dialog.owner) ? WireId(dialog.owner) : 0;
    out.templateId = dialog.templateId;
    out.title = ToWireText(dialog.title);
    out.style = dialog.style;
    out.cells = WireRect(dialog.cells);
    out.client = WireRect(dialog.client);
    out.enabled = dialog.enabled;
    out.focus = WireId(dialog.focus);
    out.enterButton = WireId(dialog.enterButton);
    out.controls.reserve(dialog.controls.size());
    for (const auto& control : dialog.controls) out.controls.push_back(WireControl(control));
    return out;
}

HWND ControlOf(const view::DialogView& dialog, std::uint64_t id) {
    // Id 0 means no control, so it is turned away before it could match a null handle.
    if (id == 0) return nullptr;
    for (const auto& control : dialog.controls)
        if (WireId(control.handle) == id) return control.handle;
    return nullptr;
}

}  // namespace talwin::graphical
