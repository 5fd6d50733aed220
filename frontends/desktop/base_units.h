// The base units of the font GTK draws the dialogs in, measured as the templates' home system
// measures its dialog font. The font's pixel size already follows the screen's DPI (Xft.dpi,
// GDK_SCALE's logical pixels), so the dialogs grow with it.
#pragma once

#include "dialog_geometry.h"

namespace desktop {

BaseUnits MeasureDialogFont();

}  // namespace desktop
