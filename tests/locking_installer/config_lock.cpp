/*
 * Serialises configuration calls on one process-wide timed mutex and notes which thread holds it
 * for a request. HeldConfigLock stores its thread's id once it has the mutex. LockingCall and
 * RefusedInsideARequest compare that id with their own, which tells a call from inside the request
 * from one on another thread. Violations have a mutex of their own, so they can be recorded while
 * the configuration lock is held.
 */
#include "config_lock.h"

#include "real_installer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace lockinst {
namespace {

// A wait this long on another thread's request is taken for a hang.
constexpr std::chrono::seconds kLongestWait{10};

std::timed_mutex configLock;
std::atomic<std::thread::id> holder{};

std::mutex violationsLock;
std::vector<std::string> violations;

}  // namespace

HeldConfigLock::HeldConfigLock() {
    configLock.lock();
    holder.store(std::this_thread::get_id());
}

HeldConfigLock::~HeldConfigLock() {
    // Cleared before the unlock: afterwards another thread may have stored its id, and this store
    // would wipe it.
    holder.store(std::thread::id{});
    configLock.unlock();
}

LockingCall::LockingCall(std::string_view function) {
    // The real library calling its own functions is not a call of its caller's.
    if (InsideRealInstaller()) {
        // Acquired without being locked, so the destructor does not unlock a mutex this call never
        // took.
        acquired_ = true;
        return;
    }
    // Tested before the wait, because trying to lock a timed mutex the thread already owns is
    // undefined behaviour.
    if (holder.load() == std::this_thread::get_id()) {
        RecordViolation(function, "called while this thread holds the configuration lock of SQLConfigDataSource");
        return;
    }
    locked_ = configLock.try_lock_for(kLongestWait);
    if (!locked_) {
        RecordViolation(function, "waited too long for the configuration lock that another thread holds");
        return;
    }
    acquired_ = true;
}

LockingCall::~LockingCall() {
    if (locked_) configLock.unlock();
}

bool RefusedInsideARequest(std::string_view function) {
    if (holder.load() != std::this_thread::get_id()) return false;
    RecordViolation(function, "called while this thread holds the configuration lock of SQLConfigDataSource");
    return true;
}

void RecordViolation(std::string_view function, std::string_view why) {
    std::string line = std::string(function) + ": " + std::string(why);
    std::fprintf(stderr, "locking installer: %s\n", line.c_str());
    std::lock_guard guard(violationsLock);
    violations.push_back(std::move(line));
}

std::vector<std::string> Violations() {
    std::lock_guard guard(violationsLock);
    return violations;
}

void ClearViolations() {
    std::lock_guard guard(violationsLock);
    violations.clear();
}

}  // namespace lockinst
