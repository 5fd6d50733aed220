// Where windows are on the screen, in character cells, and the dialog units of templates: a
// quarter of a cell across and an eighth of a cell down. Each edge is rounded to the nearest
// cell on its own (a half rounds up), so controls that touch in a template still touch; a
// control with any width or height in the template keeps at least one cell of it.
#pragma once

#include "window.h"

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

int HorizontalUnitsToCells(int units);
int VerticalUnitsToCells(int units);
// A template rectangle (x, y, width, height in dialog units) as cells relative to the same origin.
RECT UnitsToCells(int x, int y, int cx, int cy);

RECT ScreenRect(const Window& window);
RECT ClientScreenRect(const Window& window);
// A rectangle moved by (dx, dy).
RECT Offset(RECT rect, LONG dx, LONG dy);

}  // namespace talwin::wm

#pragma GCC visibility pop
