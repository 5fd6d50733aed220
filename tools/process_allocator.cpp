#include "process_allocator.h"

#include <malloc.h>

namespace kstr::tools {
namespace {

constexpr int kMiB = 1024 * 1024;

}  // namespace

void KeepFreedHeapForReuse() {
    // Setting these also stops glibc from adjusting them as it goes. A large trim threshold
    // keeps freed memory at the top of the heap; a large mmap threshold keeps the parse's bigger
    // blocks in the heap too, where they are reused, rather than in mappings that are returned
    // at each free; the top pad grows the heap in few large steps.
    mallopt(M_TRIM_THRESHOLD, 512 * kMiB);
    mallopt(M_MMAP_THRESHOLD, 64 * kMiB);
    mallopt(M_TOP_PAD, 16 * kMiB);
}

}  // namespace kstr::tools
