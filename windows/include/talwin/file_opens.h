// Which files a piece of work opened, as the system saw it: the call the installer binding
// makes of an installer that will not say which odbc.ini it works on. On Linux the platform
// layer answers it; on Windows no installer needs it (the ODBC installer keeps data sources in
// the registry and says its mode), so support/file_opens.cpp only answers that it cannot tell.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talwin {

// Runs `work` and gives back the indices of those `files` that were opened while it ran, in the
// order of their first opening. No value when the opens cannot be watched here.
std::optional<std::vector<int>> FilesOpenedDuring(std::span<const std::string> files,
                                                  const std::function<void()>& work);

// The same for the opens of this process alone. No value (and the work not done) when they
// cannot be told from other processes' here.
std::optional<std::vector<int>> FilesThisProcessOpenedDuring(std::span<const std::string> files,
                                                             const std::function<void()>& work);

}  // namespace talwin
