// The names that the engine's components have on this system: the services component's file and
// the decorated names of the utility library's entries.
#pragma once

#include <string>
#include <string_view>

namespace kstr::clidr {

// The file of the services component in the engine's component folder.
std::string ServicesFile();

// The exported name of the utility library's stdcall entry `name`, which takes `argumentBytes`
// bytes of arguments: "_DBUStart@4" as Windows decorates it; the POSIX build's components put a
// '$' in place of the '@', which their symbol tables cannot hold.
std::string UtilityEntry(std::string_view name, unsigned argumentBytes);

}  // namespace kstr::clidr
