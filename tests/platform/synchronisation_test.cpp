#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The library's spin lock, as its engine-core interface builds it: exchange -1 in, yield while
// it was held, exchange 0 to release. Unguarded increments would lose counts.
TEST(InterlockedExchange, GuardsASpinLock) {
    volatile LONG lock = 0;
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                while (InterlockedExchange(&lock, -1) == -1) Sleep(0);
                ++counter;
                InterlockedExchange(&lock, 0);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_EQ(InterlockedExchange(&lock, 5), 0);
    EXPECT_EQ(lock, 5);
}

}  // namespace
