// The library's paths are Windows paths: the folder separator is "\\".
#pragma once

#include <string>
#include <string_view>

namespace talwin {

std::string ToLinuxPath(std::string_view windowsPath);

}  // namespace talwin
