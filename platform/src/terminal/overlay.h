// A window of the front end's own (a message box, the folder browser, the help viewer, an open
// drop-down list), drawn over the dialogs while its own loop takes the keys.
#pragma once

#include "canvas.h"
#include "terminal_screen.h"

#include <optional>

namespace talterm {

class Overlay {
public:
    virtual ~Overlay() = default;
    // Draws the window; the canvas has the terminal's origin (0, 0).
    virtual void Draw(Canvas& canvas) = 0;
};

// The rectangle of a window of this size centred on a terminal of this size.
RECT CentredRect(int width, int height, int columns, int rows);

}  // namespace talterm
