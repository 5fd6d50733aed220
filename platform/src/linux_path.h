// The library's paths are Windows paths: the folder separator is "\\".
#pragma once

#include <string>
#include <string_view>

// The layer's own: never exported from libtalwin32.so.
#pragma GCC visibility push(hidden)
namespace talwin {

std::string ToLinuxPath(std::string_view windowsPath);

}  // namespace talwin
#pragma GCC visibility pop
