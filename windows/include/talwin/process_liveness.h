// Whether a process that left a file behind may still be running: a file named after its
// process is taken for a dead one's leftover only when that process cannot be running.
// On Windows no data-source file of ours is kept (support/file_keeping.cpp).
#pragma once

namespace talwin {

// A number for this machine, the same for each of its processes, that tells its process numbers
// from those of another machine that shares a folder.
unsigned long MachineMark();

// Whether process `pid` of this machine may be the one that was running at `since` (a Win32
// file time, 100 ns units from 1601): false only when no process of that number runs now, or the
// one that does started after `since` (the number was given again).
bool ProcessMayStillRun(unsigned long pid, unsigned long long since);

}  // namespace talwin
