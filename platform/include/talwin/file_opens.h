// Which files a piece of work opened, as the system saw it. The installer binding asks it of
// an installer that will not say which odbc.ini it is working on: it lets the installer read
// its file and watches which one it opens.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talwin {

// Runs `work` and gives back the indices of those `files` that were opened while it ran (by
// this process or, rarely, by another one at the same moment), in the order of their first
// opening, whatever name (or link) they were opened by. A file missing when the watch starts
// counts as opened when it is created, and a file another process puts in its place (by a
// rename) counts as the file. No value when the opens cannot be watched here, or a file's folder
// cannot be.
std::optional<std::vector<int>> FilesOpenedDuring(std::span<const std::string> files,
                                                  const std::function<void()>& work);

}  // namespace talwin
