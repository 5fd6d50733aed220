// VTEXIfc from several threads at once, with an engine core that holds calls inside it until
// the test lets them go.
#include "fresh_process.h"
#include "loader_fixture.h"

#include "loader/services_ifc.h"
#include "loader/vtex_ifc.h"

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

using loadertest::LoaderTest;

namespace {

constexpr DWORD kWaitAtGate = 40;

DWORD Call(DWORD operation) {
    BYTE position[128] = {}, data[75] = {}, client[32] = {};
    DWORD length = 75, zero = 0;
    return vtexID(operation, position, data, &length, 75, 0, &zero, 0, 0, client);
}

LONG CallsActive() { return __atomic_load_n(&gnVtexCallsActive, __ATOMIC_SEQ_CST); }

class VtexConcurrencyTest : public LoaderTest {
protected:
    void SetUp() override { WriteRegistry({AddComponent(loadertest::kGatedEngineDouble) + ";ENG;1.30;w3"}); }

    // A function of the gated double, from the module the loader bound.
    template <typename Fn>
    Fn* Gate(const char* name) {
        auto proc = GetProcAddress(gVtexRecord.module, name);
        EXPECT_NE(proc, nullptr) << name;
        return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(proc));
    }

    std::size_t Starts() const {
        std::size_t count = 0;
        for (const auto& text : LogTexts("talsvcmg")) count += text.find(" started, ") != std::string::npos;
        return count;
    }
};

TEST_F(VtexConcurrencyTest, ThreadsCallingAtOnceBindTheCoreOnce) {
    if (freshprocess::RanElsewhere()) return;
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::vector<DWORD> statuses(kThreads, 99);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            statuses[i] = Call(VTEX_OP_START_WORKSTATION);
        });
    for (auto& thread : threads) thread.join();

    for (DWORD status : statuses) EXPECT_EQ(status, 0u);
    EXPECT_TRUE(gfVtexBound);
    EXPECT_EQ(Starts(), 2u);  // one bind: the context's handle and the interface's
    EXPECT_EQ(gnServicesStarts, 2);
    EXPECT_EQ(CallsActive(), 0);
}

TEST_F(VtexConcurrencyTest, ReleaseUnbindsOnlyWhenNoOtherCallIsInFlight) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(Call(VTEX_OP_START_WORKSTATION), 0u);
    const HMODULE module = gVtexRecord.module;
    Gate<void()>("GateClose")();
    auto awaitWaiting = Gate<void(uint32_t)>("GateAwaitWaiting");
    auto forceAnswer = Gate<void(int64_t)>("GateForceAdminAnswer");
    auto adminCalls = Gate<uint32_t()>("GateAdminCalls");

    constexpr int kHeld = 3;
    std::vector<std::thread> held;
    for (int i = 0; i < kHeld; ++i) held.emplace_back([] { EXPECT_EQ(Call(kWaitAtGate), 0u); });
    awaitWaiting(kHeld);
    EXPECT_EQ(CallsActive(), kHeld);

    // The core itself says calls are inside it.
    EXPECT_EQ(Call(VTEX_OP_RELEASE), 0u);
    EXPECT_EQ(adminCalls(), 1u);
    EXPECT_TRUE(gfVtexBound);
    EXPECT_EQ(CallsActive(), kHeld);

    // Even when the core says it may go, the calls the forwarder counts keep it.
    forceAnswer(0);
    EXPECT_EQ(Call(VTEX_OP_RELEASE), 0u);
    EXPECT_TRUE(gfVtexBound);
    EXPECT_EQ(gVtexRecord.module, module);
    EXPECT_EQ(CallsActive(), kHeld);

    Gate<void()>("GateOpen")();
    for (auto& thread : held) thread.join();
    EXPECT_EQ(CallsActive(), 0);

    forceAnswer(-1);
    EXPECT_EQ(Call(VTEX_OP_RELEASE), 0u);
    EXPECT_FALSE(gfVtexBound);
    EXPECT_EQ(gVtexRecord.module, nullptr);
}

TEST_F(VtexConcurrencyTest, FailedReleaseDoesNotAskTheCore) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(Call(VTEX_OP_START_WORKSTATION), 0u);
    Gate<void(uint32_t)>("GateSetReleaseStatus")(9);
    EXPECT_EQ(Call(VTEX_OP_RELEASE), 9u);
    EXPECT_EQ(Gate<uint32_t()>("GateAdminCalls")(), 0u);
    EXPECT_TRUE(gfVtexBound);
    EXPECT_EQ(CallsActive(), 0);
}

// Many threads calling and releasing while calls are held inside the core: the count of calls
// in flight never drops below the calls that are inside (a lowering that is not a call's own
// would let a release unbind the core under them), the core stays bound while they are, and
// the count ends at 0.
TEST_F(VtexConcurrencyTest, MixedCallsNeverCountFewerThanTheCallsInside) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(Call(VTEX_OP_START_WORKSTATION), 0u);
    Gate<void()>("GateClose")();
    constexpr int kHeld = 2;
    std::vector<std::thread> held;
    for (int i = 0; i < kHeld; ++i) held.emplace_back([] { EXPECT_EQ(Call(kWaitAtGate), 0u); });
    Gate<void(uint32_t)>("GateAwaitWaiting")(kHeld);

    constexpr int kThreads = 6;
    constexpr int kRounds = 150;
    std::atomic<bool> done{false};
    std::atomic<LONG> lowest{CallsActive()};
    std::thread watcher([&] {
        while (!done) {
            LONG now = CallsActive();
            if (now < lowest) lowest = now;
            std::this_thread::yield();
        }
    });

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                DWORD operation = (round + t) % 3 == 0 ? VTEX_OP_RELEASE : VTEX_OP_START_WORKSTATION;
                if (Call(operation) != 0) ++failures;
            }
        });
    for (auto& thread : threads) thread.join();
    done = true;
    watcher.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(lowest.load(), kHeld) << "a call inside the core went uncounted";
    EXPECT_EQ(CallsActive(), kHeld);
    EXPECT_TRUE(gfVtexBound) << "released under the calls inside it";

    Gate<void()>("GateOpen")();
    for (auto& thread : held) thread.join();
    EXPECT_EQ(CallsActive(), 0);
    EXPECT_EQ(gVtexLock, 0);

    // With nothing in flight a release lets the core go.
    Gate<void(int64_t)>("GateForceAdminAnswer")(0);
    EXPECT_EQ(Call(VTEX_OP_RELEASE), 0u);
    EXPECT_FALSE(gfVtexBound);
    EXPECT_EQ(gnServicesStarts, 0);
}

}  // namespace
