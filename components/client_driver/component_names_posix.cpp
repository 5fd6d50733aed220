#include "component_names.h"

namespace kstr::clidr {

std::string ServicesFile() { return "libtalsvcmg.so"; }

std::string UtilityEntry(std::string_view name, unsigned argumentBytes) {
    return "_" + std::string(name) + "$" + std::to_string(argumentBytes);
}

}  // namespace kstr::clidr
