// A read-only view of the window manager's windows, for front ends that draw them.
//
// The window manager knows nothing of drawing or of input: a front end reads what there is to
// show through this view (a snapshot, taken when asked) and acts as the user through
// talwin/user_input.h. Everything runs on the one thread that runs the dialogs.
//
// Coordinates are screen character cells. A dialog template's units are a quarter of a cell
// across and an eighth of a cell down; each edge of a rectangle is rounded to the nearest cell
// on its own (halves away from zero), so that controls that touch in the template still touch,
// and a non-empty control is at least one cell wide and one cell high.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talwin::view {

enum class ControlKind {
    Edit,
    PushButton,
    DefaultPushButton,
    CheckBox,      // BS_CHECKBOX and BS_AUTOCHECKBOX
    RadioButton,   // BS_RADIOBUTTON and BS_AUTORADIOBUTTON
    GroupBox,
    Static,
    ComboBox,      // a drop-down list (CBS_DROPDOWNLIST)
    ListBox,
    Other,         // a class or style the window manager does not know; drawn as a frame
};

struct ControlView {
    HWND handle = nullptr;
    ControlKind kind = ControlKind::Other;
    int id = 0;                     // GetDlgCtrlID: a label's -1 is 65535 in a classic template
    DWORD style = 0;                // the whole window style (WS_*, and ES_/BS_/SS_/CBS_/LBS_ bits)
    RECT cells{};                   // on the screen, in cells
    RECT units{};                   // relative to the dialog's client area, in dialog units
    std::string text;               // window text; a combo box: its selected entry's text
    bool enabled = true;            // the control itself (a disabled dialog disables all of it)
    bool visible = true;
    bool focused = false;
    bool tabStop = false;           // WS_TABSTOP
    bool groupStart = false;        // WS_GROUP: a group runs from here to the next such control
    UINT check = BST_UNCHECKED;     // check boxes and radio buttons
    std::vector<std::string> entries;   // combo and list boxes, in their order (sorted under *_SORT)
    int currentSelection = -1;      // combo box: CB_GETCURSEL; single-selection list box; -1 none
    std::vector<int> selectedItems; // list box: every selected entry, ascending
    bool multipleSelection = false; // LBS_MULTIPLESEL
    int textLimit = 0;              // edit box: the most bytes a user may type (32767 until EM_LIMITTEXT)
    int horizontalExtent = 0;       // list box: LB_SETHORIZONTALEXTENT, in screen units (cells)
    UINT dialogCode = 0;            // WM_GETDLGCODE: the keys it keeps from the dialog (DLGC_WANTARROWS...)
};

struct DialogView {
    HWND handle = nullptr;
    HWND owner = nullptr;           // the dialog or window that owns it (the desktop for a foreign owner)
    int templateId = 0;             // the template's numeric id (0 for a named template)
    std::string title;
    DWORD style = 0;
    RECT cells{};                   // the whole window on the screen, frame and caption included
    RECT client{};                  // its client area on the screen, where the controls are
    bool enabled = true;            // false while a dialog it owns runs (a message box is the front end's own)
    HWND focus = nullptr;           // the control with the focus, or null (none of them has it)
    HWND enterButton = nullptr;     // the push button Enter presses (the focused one, else the default one), or null
    std::vector<ControlView> controls;  // in template order, which is the tab order
};

// The modal dialogs now running, bottom (the first opened) to top (the one that takes input).
std::vector<HWND> ModalStack();
// The dialog at the top of the modal stack, or null.
HWND TopDialog();

// Snapshots; empty for a handle that is not a dialog (or control) of the window manager. A
// dialog is on the modal stack from when its WM_INITDIALOG is done until it has ended, and
// can be read from FrontEnd::DialogOpened to FrontEnd::DialogEnded.
std::optional<DialogView> Dialog(HWND dialog);
std::optional<ControlView> Control(HWND control);

// The desktop's rectangle in cells (the current front end's DesktopRect()).
RECT Desktop();

// Grows by one whenever anything a front end could show changes: a window created, moved,
// enabled, shown or destroyed, a text, check, selection, entry list or the focus changed, the
// modal stack grew or shrank.
std::uint64_t ChangeCount();

// Calls `listener` after every such change, until the returned subscription is destroyed. The
// listener may read views; it must not change windows (a front end notes that it should
// redraw, and redraws when it next waits for input).
class ChangeSubscription {
public:
    ChangeSubscription() = default;
    explicit ChangeSubscription(std::uint64_t token) : token_(token) {}
    ~ChangeSubscription();
    ChangeSubscription(ChangeSubscription&& other) noexcept : token_(other.token_) { other.token_ = 0; }
    ChangeSubscription& operator=(ChangeSubscription&& other) noexcept;
    ChangeSubscription(const ChangeSubscription&) = delete;
    ChangeSubscription& operator=(const ChangeSubscription&) = delete;

private:
    std::uint64_t token_ = 0;
};
[[nodiscard]] ChangeSubscription OnChange(std::function<void()> listener);

}  // namespace talwin::view
