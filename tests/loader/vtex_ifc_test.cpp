// VTEXIfc with the build's engine core: operation 26 starts the workstation engine, operation
// 25 lets the core go when nothing else is inside it.
#include "fresh_process.h"
#include "loader_fixture.h"

#include "loader/services_ifc.h"
#include "loader/vtex_ifc.h"

#include <gmock/gmock.h>

using loadertest::LoaderTest;
using ::testing::HasSubstr;

namespace {

// The arguments of one vtexID call, kept between calls. The length and the zero go by address, so
// whatever the core writes there is what the next call on the same object passes in. The length
// starts at 75, the size of the data buffer.
struct EngineCall {
    BYTE position[128] = {};
    BYTE data[75] = {};
    BYTE client[32] = {};
    DWORD length = 75;
    DWORD zero = 0;

    DWORD operator()(DWORD operation) {
        return vtexID(operation, position, data, &length, 75, 0, &zero, 0, 0, client);
    }
};

class VtexIfcTest : public LoaderTest {
protected:
    void SetUp() override { WriteRegistry({AddComponent(loadertest::kEngineCoreLibrary) + ";ENG;1.10;w3"}); }
    EngineCall call_;
};

TEST_F(VtexIfcTest, StartOperationStartsAnInstalledWorkstationEngine) {
    if (freshprocess::RanElsewhere()) return;
    struct Case {
        const char* stateBefore;
        DWORD status;
        const char* workstationAfter;
    };
    const Case cases[] = {
        {"server=no\nworkstation=installed\n", 0, "workstation=running"},
        {"server=no\nworkstation=running\n", 0, "workstation=running"},
        {"server=no\nworkstation=absent\n", 20, "workstation=absent"},
    };
    // The core stays bound from case to case while the state is rewritten, so each start operation
    // has to look at the current state, not at one read when the core was loaded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stateBefore);
        WriteEngineState(c.stateBefore);
        EXPECT_EQ(call_(VTEX_OP_START_WORKSTATION), c.status);
        EXPECT_THAT(EngineState(), HasSubstr(c.workstationAfter));
        // The count must return to 0 after the refused start with status 20 too, or a later
        // release would take that call for one still running.
        EXPECT_EQ(gnVtexCallsActive, 0);
    }
}

TEST_F(VtexIfcTest, CallsOneAfterAnotherBindOnce) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(call_(VTEX_OP_START_WORKSTATION), 0u);
    const HMODULE module = gVtexRecord.module;
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(gfVtexBound);
    EXPECT_EQ(gnVtexCallsActive, 0);
    EXPECT_EQ(call_(VTEX_OP_START_WORKSTATION), 0u);
    // An error status from the core leaves the binding alone.
    EXPECT_EQ(call_(77), 1u);  // an operation the core does not know

    EXPECT_EQ(gVtexRecord.module, module);
    EXPECT_EQ(gnVtexCallsActive, 0);
    EXPECT_EQ(gnServicesStarts, 2);  // the context's handle and the interface's, once
    EXPECT_STREQ(gLoaderContext.name, "VTEXIfc");
    EXPECT_EQ(gVtexLock, 0);
}

TEST_F(VtexIfcTest, ReleaseOperationWithNothingInFlightUnbinds) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(call_(VTEX_OP_START_WORKSTATION), 0u);
    EXPECT_EQ(call_(VTEX_OP_RELEASE), 0u);  // the status of the unbind's scmStop
    EXPECT_FALSE(gfVtexBound);
    EXPECT_EQ(gVtexRecord.kind, (DWORD)IFC_KIND_UNBOUND);
    EXPECT_EQ(gVtexRecord.module, nullptr);
    // Both slots are emptied with the module, so the next call has to bind before it can use them.
    EXPECT_EQ(gVtexEntries[0].entry, nullptr);
    EXPECT_EQ(gVtexEntries[1].entry, nullptr);
    EXPECT_EQ(gnServicesStarts, 0);
    EXPECT_EQ(gLoaderContext.started, 0);

    EXPECT_EQ(call_(VTEX_OP_START_WORKSTATION), 0u);
    EXPECT_TRUE(gfVtexBound);
}

TEST_F(VtexIfcTest, CoreThatCannotBeFoundGivesItsStatusEveryTimeAndIsRetried) {
    if (freshprocess::RanElsewhere()) return;
    WriteRegistry({});
    // A failed bind does not stick here, unlike in UtilsIfc: the flag stays false and the next
    // call reads the registry again.
    EXPECT_EQ(call_(VTEX_OP_START_WORKSTATION), 8104u);
    EXPECT_FALSE(gfVtexBound);
    EXPECT_EQ(gnVtexCallsActive, 0);
    // The failing path has to give the lock back, or the retry below would wait for it.
    EXPECT_EQ(gVtexLock, 0);

    WriteRegistry({"libtaleng.so;ENG;1.10;w3"});
    EXPECT_EQ(call_(VTEX_OP_START_WORKSTATION), 0u);
    EXPECT_TRUE(gfVtexBound);
}

TEST_F(VtexIfcTest, AdminAnswersTheCallsInFlight) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(call_(VTEX_OP_START_WORKSTATION), 0u);
    // The slots are filled by the bind, so the start above must come first. The call goes straight
    // to the core, past the forwarder and its count.
    auto admin = (PFN_VtexidAdmin)(void (*)(void))gVtexEntries[1].entry;
    ASSERT_NE(admin, nullptr);
    // Filled with 99 so that an answer of 0 is seen to have been written.
    DWORD answer[2] = {99, 99};
    DWORD length = 8;
    EXPECT_EQ(admin(2, nullptr, 0, answer, &length), 0u);
    EXPECT_EQ(answer[0], 0u);
    EXPECT_EQ(length, 8u);

    // The answer takes two DWORDs, 8 bytes, so a length of 4 is refused with 3. The unknown
    // function 3 is given the full 8, so its status 1 is not about the length.
    DWORD shortLength = 4;
    EXPECT_EQ(admin(2, nullptr, 0, answer, &shortLength), 3u);
    EXPECT_EQ(admin(3, nullptr, 0, answer, &length), 1u);
}

}  // namespace
