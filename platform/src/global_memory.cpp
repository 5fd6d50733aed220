// Global memory. A fixed block's handle is its address; a moveable block's handle is a separate
// small record that holds the address and a lock count, so that code which wrongly uses the
// handle as the pointer shows up instead of working by accident.
#include <windows.h>

#include <talwin/memory.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

struct MoveableBlock {
    void* data = nullptr;
    SIZE_T size = 0;
    unsigned locks = 0;
};

struct FixedBlock {
    SIZE_T size = 0;
};

class GlobalHeap {
public:
    HGLOBAL Allocate(UINT flags, SIZE_T bytes) {
        // malloc(0) may give null; Win32 hands out a usable (empty) block.
        void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
        if (data == nullptr) return nullptr;
        std::lock_guard lock(mutex_);
        try {
            if (flags & GMEM_MOVEABLE) {
                auto* block = new MoveableBlock{data, bytes, 0};
                moveable_.insert(block);
                return block;
            }
            fixed_.emplace(data, FixedBlock{bytes});
            return data;
        } catch (const std::bad_alloc&) {
            std::free(data);
            return nullptr;
        }
    }

    void* Lock(HGLOBAL handle) {
        std::lock_guard lock(mutex_);
        if (auto* block = FindMoveable(handle)) {
            ++block->locks;
            return block->data;
        }
        return fixed_.count(handle) ? handle : nullptr;
    }

    enum class UnlockResult { StillLocked, Unlocked, NotABlock };

    UnlockResult Unlock(HGLOBAL handle) {
        std::lock_guard lock(mutex_);
        if (auto* block = FindMoveable(handle)) {
            if (block->locks > 0) --block->locks;
            return block->locks > 0 ? UnlockResult::StillLocked : UnlockResult::Unlocked;
        }
        return fixed_.count(handle) ? UnlockResult::Unlocked : UnlockResult::NotABlock;
    }

    bool Free(HGLOBAL handle) {
        std::lock_guard lock(mutex_);
        if (auto* block = FindMoveable(handle)) {
            moveable_.erase(block);
            std::free(block->data);
            delete block;
            return true;
        }
        if (fixed_.erase(handle)) {
            std::free(handle);
            return true;
        }
        return false;
    }

    SIZE_T Size(HGLOBAL handle) {
        std::lock_guard lock(mutex_);
        if (auto* block = FindMoveable(handle)) return block->size;
        auto fixed = fixed_.find(handle);
        return fixed != fixed_.end() ? fixed->second.size : 0;
    }

    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return moveable_.size() + fixed_.size();
    }

private:
    MoveableBlock* FindMoveable(HGLOBAL handle) {
        auto* candidate = static_cast<MoveableBlock*>(handle);
        return moveable_.count(candidate) ? candidate : nullptr;
    }

    std::mutex mutex_;
    std::unordered_set<MoveableBlock*> moveable_;
    std::unordered_map<void*, FixedBlock> fixed_;
};

GlobalHeap& Heap() {
    // Never destroyed: blocks may be freed by code that runs while the process exits.
    static GlobalHeap* heap = new GlobalHeap;
    return *heap;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    HGLOBAL handle = Heap().Allocate(uFlags, dwBytes);
    if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    void* data = Heap().Lock(hMem);
    if (data == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return data;
}

// TRUE while the block stays locked; FALSE with ERROR_SUCCESS when this was its last lock.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    switch (Heap().Unlock(hMem)) {
    case GlobalHeap::UnlockResult::StillLocked: return TRUE;
    case GlobalHeap::UnlockResult::Unlocked: SetLastError(ERROR_SUCCESS); return FALSE;
    default: SetLastError(ERROR_INVALID_HANDLE); return FALSE;
    }
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr || Heap().Free(hMem)) return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    SIZE_T size = Heap().Size(hMem);
    if (size == 0) SetLastError(ERROR_INVALID_HANDLE);
    return size;
}

std::size_t talwin::GlobalBlockCount() { return Heap().Count(); }
