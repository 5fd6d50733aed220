/*
 * Checks the GlobalAlloc family: a moveable block must be locked to reach its bytes, while a fixed
 * block's handle is already its address. Lock counts, sizes and the refusal of handles that are
 * not live blocks are checked through return values and the last error.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, MoveableZeroFilledBlockIsReachedOnlyThroughItsLock) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10 * 517);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalSize(handle), 10u * 517u);
    auto* data = static_cast<unsigned char*>(GlobalLock(handle));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(static_cast<void*>(data), handle) << "a moveable handle is not the pointer";
    for (size_t i = 0; i < 10 * 517; ++i) ASSERT_EQ(data[i], 0) << "byte " << i;
    std::memset(data, 'x', 10 * 517);
    EXPECT_EQ(GlobalLock(handle), data) << "a second lock gives the same block";
    EXPECT_TRUE(GlobalUnlock(handle)) << "still locked once";
    // A false result from GlobalUnlock means either "now unlocked" or "failed", and only the last
    // error tells them apart. The odd value 99 proves that the call itself resets it.
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "unlocked, not a failure";
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, FixedBlockHandleIsItsAddress) {
    HGLOBAL handle = GlobalAlloc(GPTR, 64);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalLock(handle), handle);
    EXPECT_EQ(static_cast<unsigned char*>(handle)[63], 0);
    EXPECT_EQ(GlobalSize(handle), 64u);
    EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, ForeignAndFreedHandlesAreRefused) {
    int notABlock = 0;
    EXPECT_EQ(GlobalLock(&notABlock), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(GlobalUnlock(&notABlock));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(&notABlock), &notABlock) << "a failed free gives the handle back";

    HGLOBAL handle = GlobalAlloc(GHND, 8);
    // Must succeed before the stale handle is tried, otherwise the null from GlobalLock would
    // prove nothing.
    ASSERT_EQ(GlobalFree(handle), nullptr);
    EXPECT_EQ(GlobalLock(handle), nullptr) << "a freed handle is gone";
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

}  // namespace
