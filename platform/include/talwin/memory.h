// What the layer's global memory holds, for tests that show a caller gives back every block.
#pragma once

#include <cstddef>

namespace talwin {

// The blocks of GlobalAlloc that have not been freed.
std::size_t GlobalBlockCount();

}  // namespace talwin
