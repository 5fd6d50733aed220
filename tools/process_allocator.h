// The allocator settings of kestrine-dsn's own process.
#pragma once

namespace kstr::tools {

// Keeps the heap that each of unixODBC's parses of odbc.ini builds and frees (about 12 MB at
// 1,000 data sources) for the next parse, instead of handing it back to the kernel and
// faulting it in again. Only for a program of ours: the setup library never changes the
// allocator of the process that loads it.
void KeepFreedHeapForReuse();

}  // namespace kstr::tools
