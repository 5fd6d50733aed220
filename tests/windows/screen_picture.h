// A picture of a window as the screen shows it, frame included, saved as a 24-bit BMP file.
#pragma once

#include <windows.h>

#include <string>

namespace winetest {

bool SaveWindowPicture(HWND window, const std::string& file);

}  // namespace winetest
