/*
 * Hands the recorded violations out through plain integers and a caller's buffer: a count, the
 * text at an index, and a clearing call that starts the record afresh.
 */
#include "locking_installer.h"

#include "config_lock.h"

#include <algorithm>
#include <cstring>
#include <string>

unsigned LockingInstallerViolationCount() { return static_cast<unsigned>(lockinst::Violations().size()); }

// Returns the full length of the line without its NUL, even when the copy is cut: a line of 8
// characters in a buffer of 4 leaves 3 and a NUL, and returns 8. A null buffer or a size of 0 only
// asks for the length; an index past the end gives -1.
int LockingInstallerViolation(unsigned index, char* buffer, int size) {
    const auto violations = lockinst::Violations();
    if (index >= violations.size()) return -1;
    const std::string& line = violations[index];
    if (buffer != nullptr && size > 0) {
        const std::size_t copied = std::min(line.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, line.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int>(line.size());
}

void LockingInstallerClearViolations() { lockinst::ClearViolations(); }
