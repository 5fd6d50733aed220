// The theme's spacing made as tight as a dialog template's: the templates give a button 14
// units and an edit box 12, where the desktop's own theme pads its widgets for touch.
#pragma once

namespace desktop {

void ApplyCompactStyle();

}  // namespace desktop
