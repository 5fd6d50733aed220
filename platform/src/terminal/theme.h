// How each part of the screen looks: colours where the terminal has them, else attributes
// (reverse, bold, underline) that mean the same. The one place to change the look.
#pragma once

#include "curses.h"

namespace talterm {

enum class Style {
    Desktop,         // behind every window
    Window,          // a dialog's or box's face, labels, group boxes
    Title,           // a window's caption
    Inactive,        // a dialog below the one that takes input
    Disabled,        // a control that is disabled
    Field,           // the inside of an edit box, a drop-down list or a list box
    FocusedField,    // the same, while the control has the focus
    Focused,         // a button, check box or radio button with the focus
    Selected,        // a selected entry of a list
    Highlight,       // the entry under the caret of a list or an open drop-down
    Busy,            // the busy indicator
    ErrorIcon,
    WarningIcon,
    InformationIcon,
};

// Sets up the colours once curses mode has started.
void InitTheme();
attr_t StyleAttributes(Style style);

}  // namespace talterm
