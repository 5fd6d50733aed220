// The pieces that dialogs and the front end's own windows are drawn from, so that a button
// looks the same in a dialog and in a message box.
#pragma once

#include "canvas.h"

namespace talterm {

struct ControlLook {
    bool enabled = true;
    bool focused = false;
    bool inactive = false;  // in a window below the one that takes input
};

// "<  Cancel  >" across `width` cells; the default button (the one Enter presses) shows as
// "«   OK   »".
void DrawPushButton(Canvas& canvas, int x, int y, int width, const Label& label, bool isDefault,
                    ControlLook look);
// "[x] Label" or "(•) Label".
void DrawCheckMark(Canvas& canvas, int x, int y, int width, const Label& label, bool checked,
                   bool radio, ControlLook look);
// The cells a push button of this label needs at the least.
int PushButtonWidth(const Label& label);

// The style of a window's face for a control of this look.
Style FaceStyle(ControlLook look);

}  // namespace talterm
