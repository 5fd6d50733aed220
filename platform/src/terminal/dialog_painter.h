// Draws one dialog of the window manager from its view: its frame and caption, then each
// control as its class and style say, and an open drop-down list over everything.
#pragma once

#include "canvas.h"
#include "dialog_state.h"

namespace talterm {

// `active`: the dialog takes input (it is the top of the modal stack and nothing of ours is
// over it); the others are drawn dimmed.
void PaintDialog(Canvas& canvas, const talwin::view::DialogView& dialog, DialogState& state, bool active);

}  // namespace talterm
