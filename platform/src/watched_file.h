// The name under which a watcher of file opens looks for a file: the file itself, every link on
// the way followed, and a link to a file that does not exist yet followed to the name the file
// will have (an open through the link that creates the file creates it there).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace talwin {

std::optional<std::filesystem::path> WatchedFile(std::string_view file);

}  // namespace talwin
