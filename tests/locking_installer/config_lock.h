// The configuration lock of the newer installer releases: SQLConfigDataSource holds it from
// before it loads the setup library until ConfigDSN has returned, and every function that
// reads the configuration mode takes it too. It is not recursive, so a thread that holds it
// and calls one of those functions waits for ever. Here that call is recorded as a violation
// and fails at once instead; another thread's call waits for the holder, as it would there,
// but only for a while.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lockinst {

// Held by SQLConfigDataSource around ConfigDSN.
class HeldConfigLock {
public:
    HeldConfigLock();
    ~HeldConfigLock();
    HeldConfigLock(const HeldConfigLock&) = delete;
    HeldConfigLock& operator=(const HeldConfigLock&) = delete;
};

// Taken by each locking function for its call. `Acquired()` is false when the call would never
// have returned (the lock is the caller's own, or another thread keeps it too long): the
// violation is recorded and the function must fail.
class LockingCall {
public:
    explicit LockingCall(std::string_view function);
    ~LockingCall();
    LockingCall(const LockingCall&) = delete;
    LockingCall& operator=(const LockingCall&) = delete;
    bool Acquired() const { return acquired_; }

private:
    bool acquired_ = false;
    bool locked_ = false;
};

// True, with the violation recorded, when this thread holds the lock already.
bool RefusedInsideARequest(std::string_view function);

void RecordViolation(std::string_view function, std::string_view why);
std::vector<std::string> Violations();
void ClearViolations();

}  // namespace lockinst
