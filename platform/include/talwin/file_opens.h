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
// this process or by any other one at the same moment), in the order of their first opening,
// whatever name (or link) they were opened by. A file missing when the watch starts counts as
// opened when it is created (through a link to it too), and a file another process puts in its
// place (by a rename) counts as the file. No value, and the work not done, when the opens cannot
// be watched here, or a file's folder cannot be.
std::optional<std::vector<int>> FilesOpenedDuring(std::span<const std::string> files,
                                                  const std::function<void()>& work);

// The same for the opens of this process alone, whichever user runs it: another process's open
// of the same file at the same moment is not counted. The indices come in the order of `files`.
// No value, and the work not done, where this process's opens cannot be told from others' (a
// kernel without fanotify for unprivileged users, before Linux 5.13, or a sandbox that refuses
// it), or a file's folder cannot be watched; no value either, the work done, when the system
// lost some of the events (its queue was full).
std::optional<std::vector<int>> FilesThisProcessOpenedDuring(std::span<const std::string> files,
                                                             const std::function<void()>& work);

}  // namespace talwin
