// What the locking installer exports for the tests besides the installer's functions: the
// locking calls it refused, one line each ("SQLGetPrivateProfileString: called while ...").
#pragma once

extern "C" {
// The number of refused calls since the start or the last clearing.
unsigned LockingInstallerViolationCount();
// Copies the refused call at `index` (from 0) into `buffer`, cut to fit and always ended;
// returns its full length, or -1 when there is no such call.
int LockingInstallerViolation(unsigned index, char* buffer, int size);
void LockingInstallerClearViolations();
}
