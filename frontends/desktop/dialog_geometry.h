// Where a dialog's controls go on the screen: dialog units turned into pixels with the base
// units of the font the dialog is drawn in, as the templates' home system turns them.
#pragma once

#include "dialog_model.h"

#include <string_view>

namespace desktop {

struct BaseUnits {
    int x = 0;  // the average width of "A".."Z""a".."z", rounded as the home system rounds it
    int y = 0;  // the font's height
};

// From the pixel width of the 52 letters "A".."Z""a".."z" together and the font's height.
BaseUnits BaseUnitsFromFont(int alphabetWidth, int fontHeight);

// A dialog-unit rectangle in pixels: x*baseX/4, y*baseY/8, each edge rounded on its own so that
// controls that touch in the template still touch.
Rect UnitsToPixels(const Rect& units, BaseUnits base);

// A rectangle of character cells (4 units across, 8 down) in pixels.
Rect CellsToPixels(const Rect& cells, BaseUnits base);

// The control whose text names `control` for a screen reader: the label (a static) standing
// before it on its line, else the label just above it, else the group box around it; -1 when
// none does. A button, check box or radio button is named by its own text and gets -1.
int LabelFor(const DialogModel& dialog, int control);

// The innermost group box whose frame holds `control`, or -1.
int GroupBoxOf(const DialogModel& dialog, int control);

// The box (an edit box, list or drop-down list) standing just before `control` on its line, as
// a browse button stands after the box it fills; -1 when none does.
int BoxBefore(const DialogModel& dialog, int control);

inline constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace desktop
