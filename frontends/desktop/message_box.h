// The host's message boxes as GTK message dialogs: the icon and buttons of the MB_* flags, the
// default button where the flags put it, the answer given back once.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace desktop {

// The buttons of a message box of these flags, left to right, as IDOK, IDCANCEL... ids.
std::span<const int> MessageBoxButtons(std::uint32_t flags);
// The answer when the user closes the box without a button: IDCANCEL where there is one, IDOK
// for a box that only informs, else 0 (the box stays).
int CloseAnswer(std::uint32_t flags);

// Shows the box over `parent` (may be null); `answered` gets the button's id.
void ShowMessageBox(GtkWindow* parent, std::string_view text, std::string_view caption, std::uint32_t flags,
                    std::function<void(int)> answered);

}  // namespace desktop
