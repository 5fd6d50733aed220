// The folder browser as the desktop's own folder chooser.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// Shows the chooser over `parent` (may be null), opened on `startFolder` where it names one;
// `answered` gets the folder chosen (an absolute path), or nullopt when the user cancelled.
void ShowFolderChooser(GtkWindow* parent, std::string_view title, std::string_view startFolder,
                       std::function<void(std::optional<std::string>)> answered);

}  // namespace desktop
