// Whether the process's installer is the locking stand-in, and the locking calls it refused.
// Found at run time, so that one test body serves a process linked with the machine's installer
// and one linked with the stand-in.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace odbcenv {

class LockingInstallerProbe {
public:
    LockingInstallerProbe();

    bool Present() const { return count_ != nullptr; }
    // The folder of the stand-in's libodbcinst.so.2; empty when it is not the process's installer.
    std::string Folder() const;
    // The refused calls since the last Clear; empty for the machine's installer, which refuses none.
    std::vector<std::string> Violations() const;
    void Clear() const;

private:
    unsigned (*count_)() = nullptr;
    int (*violation_)(unsigned, char*, int) = nullptr;
    void (*clear_)() = nullptr;
};

}  // namespace odbcenv
