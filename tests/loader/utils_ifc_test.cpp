// UtilsIfc: bound on the first forwarder call, used through its forwarders, released by the
// successful DBUStop that brings its use count to 0.
#include "fresh_process.h"
#include "loader_fixture.h"

#include "engine/utility_ifc.h"
#include "loader/loader.h"
#include "loader/services_ifc.h"
#include "loader/utils_ifc.h"

#include <gmock/gmock.h>

using loadertest::LoaderTest;
using ::testing::Contains;

namespace {

class UtilsIfcTest : public LoaderTest {
protected:
    // A registry line is file, code, version and kind, parted by semicolons. The w3 at the end has
    // to match the kind the rule asks for, or the bind finds nothing.
    void UseUtility(const char* library) {
        WriteRegistry({AddComponent(library, "libutility.so") + ";UPI;3.20;w3"});
    }
};

TEST_F(UtilsIfcTest, StartBindsAndTheLastStopReleasesEverything) {
    if (freshprocess::RanElsewhere()) return;
    UseUtility(loadertest::kUtilityDouble);
    LONG one = 1;
    ASSERT_EQ(DBUStart(&one), 0u);
    EXPECT_EQ(gUtilsRecord.kind, (DWORD)IFC_KIND_W3);
    EXPECT_NE(gUtilsRecord.module, nullptr);
    EXPECT_TRUE(gfUtilsBound);
    EXPECT_EQ(gnUtilsUses, 1);
    EXPECT_GT(ghUtilsScm, 0);
    EXPECT_STREQ(gLoaderContext.name, "UtilsIfc");
    EXPECT_STREQ(gLoaderContext.code, "UPI");
    EXPECT_EQ(gLoaderContext.started, 1);
    // A successful bind fills all seven slots at once, not just the one for the call that caused
    // it.
    for (int id = 0; id < 7; ++id) EXPECT_NE(gUtilsEntries[id].entry, nullptr) << "id " << id;

    WORD cell = 5;
    // The same cell is input and output. It goes in as 5 and must come back as the requested info
    // code, which shows that the arguments reached the library and its answer came back.
    EXPECT_EQ(DBUGetInfo(-1, 5, DBU_INFO_DATABASE_COUNT, 2, &cell, 2, &cell), 0u);
    EXPECT_EQ(cell, DBU_INFO_DATABASE_COUNT);
    BYTE version[20] = {};
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 0u);
    EXPECT_EQ(DBUGetVersion(-1, 5, 0, sizeof version, version), 7u);
    EXPECT_EQ(DBUSetInfo(-1, 5, DBU_INFO_CREATE_DATABASE, 0, nullptr), 0u);

    // Read before the stop, because the log text checked below names the handle that the release
    // closes.
    const LONG utilityHandle = ghUtilsScm;
    LONG zero = 0;
    ASSERT_EQ(DBUStop(&zero), 0u);
    EXPECT_EQ(gnUtilsUses, 0);
    EXPECT_EQ(gUtilsRecord.kind, (DWORD)IFC_KIND_UNBOUND);
    EXPECT_EQ(gUtilsRecord.module, nullptr);
    EXPECT_EQ(gLoaderContext.started, 0);
    EXPECT_EQ(gLoaderContext.handle, -1);
    // The bind started the services library twice, and the release has to stop both handles; one
    // left open would keep that library loaded.
    EXPECT_EQ(gnServicesStarts, 0);
    EXPECT_EQ(gServicesRecord.module, nullptr);
    // One handle was still open when this one stopped, so the interface's own handle goes first
    // and the context's last.
    EXPECT_EQ(CountLogTexts("talsvcmg", "handle " + std::to_string(utilityHandle) + " stopped, 1 open"), 1u);
    EXPECT_EQ(CountLogTexts("talsvcmg", "library unloaded"), 1u);

    // The next call binds again.
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 0u);
    // The bind itself sets the count to 1, with no DBUStart. A DBUStart that causes the bind ends
    // at 1 as well, so one successful stop is enough in both cases.
    EXPECT_EQ(gnUtilsUses, 1);
    EXPECT_NE(gUtilsRecord.module, nullptr);
}

TEST_F(UtilsIfcTest, FailingStopLeavesUsesAndBinding) {
    if (freshprocess::RanElsewhere()) return;
    UseUtility(loadertest::kUtilityDouble);
    LONG one = 1;
    ASSERT_EQ(DBUStart(&one), 0u);
    // Kept to compare the address later: a check for non-null alone would also pass after a
    // release and a new bind.
    const HMODULE module = gUtilsRecord.module;

    // The double answers a stop with the value in the cell, so 7 makes it fail and 0 lets it
    // succeed.
    LONG refuse = 7;
    EXPECT_EQ(DBUStop(&refuse), 7u);
    EXPECT_EQ(gnUtilsUses, 1);
    EXPECT_EQ(gUtilsRecord.kind, (DWORD)IFC_KIND_W3);
    EXPECT_EQ(gUtilsRecord.module, module);
    EXPECT_EQ(gLoaderContext.started, 1);
    EXPECT_EQ(gnServicesStarts, 2);
}

TEST_F(UtilsIfcTest, EntryThatDidNotImportAnswers8005AndTheOthersWork) {
    if (freshprocess::RanElsewhere()) return;
    UseUtility(loadertest::kPartialUtilityDouble);
    WORD cell = 5;
    EXPECT_EQ(DBUGetInfo(-1, 5, DBU_INFO_DATABASE_COUNT, 2, &cell, 2, &cell), 0u);
    EXPECT_EQ(cell, DBU_INFO_DATABASE_COUNT);
    // One missing symbol leaves its slot null but does not fail the bind, so the other six stay
    // usable.
    EXPECT_EQ(gUtilsEntries[1].entry, nullptr);
    for (int id : {0, 2, 3, 4, 5, 6}) EXPECT_NE(gUtilsEntries[id].entry, nullptr) << "id " << id;

    EXPECT_EQ(DBUSetInfo(-1, 5, DBU_INFO_CREATE_DATABASE, 0, nullptr), 8005u);
    // The bind logs 8033 for the symbol, while the caller gets 8005 when it uses the slot. The
    // name is in stdcall form: five arguments of 4 bytes each give the 20.
    EXPECT_THAT(LogTexts("BootstrapLdr"), Contains("UtilsIfc: Status: 8033: Could not import symbol: _DBUSetInfo@20."));
    EXPECT_EQ(gnUtilsUses, 1);
}

TEST_F(UtilsIfcTest, BindThatFailsInLocatingIsNotRetried) {
    if (freshprocess::RanElsewhere()) return;
    // Only a w2 registration: the rule's w3 finds nothing, the bind fails in locating.
    WriteRegistry({AddComponent(loadertest::kUtilityDouble, "libutility.so") + ";UPI;3.20;w2"});
    BYTE version[20] = {};
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 8104u);
    // The kind is set although nothing was located, and this is what stops a second try. Whether
    // the bind succeeded is told by gfUtilsBound, not by the kind.
    EXPECT_EQ(gUtilsRecord.kind, (DWORD)IFC_KIND_W3);
    EXPECT_FALSE(gfUtilsBound);
    EXPECT_THAT(LogTexts("BootstrapLdr"), Contains("UtilsIfc: Returning Status: 8104"));

    // Kind 2 without a library: no new bind, and the entries are not there.
    WriteRegistry({"libutility.so;UPI;3.20;w3"});
    // The registry would now satisfy the rule, but it is not read again. The status changes from
    // 8104, the failed bind, to 8005, the empty slot.
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 8005u);
    EXPECT_EQ(gUtilsRecord.module, nullptr);
}

TEST_F(UtilsIfcTest, ForwardersAfterAnUnbindAndAFailedRebindAnswer8005) {
    if (freshprocess::RanElsewhere()) return;
    UseUtility(loadertest::kUtilityDouble);
    LONG one = 1;
    ASSERT_EQ(DBUStart(&one), 0u);
    LONG zero = 0;
    ASSERT_EQ(DBUStop(&zero), 0u);
    ASSERT_EQ(gUtilsRecord.kind, (DWORD)IFC_KIND_UNBOUND);
    for (int id = 0; id < 7; ++id) EXPECT_EQ(gUtilsEntries[id].entry, nullptr) << "id " << id;

    // The registry no longer resolves the file: the rebind fails in locating and leaves kind 2.
    WriteRegistry({"libutility.so;UPI;3.20;w2"});
    BYTE version[20] = {};
    // The release reset the kind, so this first call tries to bind and gets 8104. The calls after
    // it find the kind set and stop at the empty slots with 8005.
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 8104u);
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 8005u);
    WORD cell = 5;
    EXPECT_EQ(DBUGetInfo(-1, 5, DBU_INFO_DATABASE_COUNT, 2, &cell, 2, &cell), 8005u);
    EXPECT_EQ(DBUSetInfo(-1, 5, DBU_INFO_CREATE_DATABASE, 0, nullptr), 8005u);
    // Start and stop get no special treatment: neither of them triggers another bind.
    EXPECT_EQ(DBUStart(&one), 8005u);
    EXPECT_EQ(DBUStop(&zero), 8005u);
}

}  // namespace
