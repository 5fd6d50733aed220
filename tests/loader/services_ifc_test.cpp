// ServicesIfc: loaded by name on the first forwarder call, released by the last successful
// scmStop, loaded afresh after that.
#include "fresh_process.h"
#include "loader_fixture.h"

#include "loader/services_ifc.h"

#include <talwin/scripted_frontend.h>

#include <gmock/gmock.h>

using loadertest::LoaderTest;
using ::testing::HasSubstr;

namespace {

// The tests expect 8101 from scmStop for a handle that is not open and 8102 from scmStart for a
// null cell.
constexpr DWORD kBadHandle = 8101;
constexpr DWORD kBadArgument = 8102;

// Kind and module are tested together because a release resets both; a record with just one of
// them set counts as not loaded.
bool ServicesLoaded() { return gServicesRecord.kind == IFC_KIND_W3 && gServicesRecord.module != nullptr; }

class ServicesIfcTest : public LoaderTest {
protected:
    // Counts over the whole log, so the number grows with each load in a test: 1 after the first
    // start, 2 after a reload.
    std::size_t Loads() const { return CountLogTexts("talsvcmg", "library loaded"); }
    std::size_t Unloads() const { return CountLogTexts("talsvcmg", "library unloaded"); }
};

// The counts checked here are absolute, and the record, the entries and the start count are
// process-wide, so the body relies on a process in which nothing has started the library yet.
TEST_F(ServicesIfcTest, FirstCallLoadsTheLibraryOnceAndImportsEveryEntry) {
    if (freshprocess::RanElsewhere()) return;
    // -2 is neither a positive handle nor the -1 that a stop writes, so a cell left untouched
    // would show.
    LONG first = -2, second = -2;
    ASSERT_EQ(scmStart(&first, 0), 0u);
    ASSERT_EQ(scmStart(&second, 0), 0u);

    EXPECT_TRUE(ServicesLoaded());
    EXPECT_EQ(Loads(), 1u);
    for (int id = 0; id < SERVICES_ENTRY_COUNT; ++id) EXPECT_NE(gServicesEntries[id].entry, nullptr) << "id " << id;
    // Ids 8 and 11 are two slots for one and the same function.
    EXPECT_EQ(gServicesEntries[8].entry, gServicesEntries[11].entry);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(gnServicesStarts, 2);
}

TEST_F(ServicesIfcTest, FailedStartStillCountsSoTheLibraryOutlivesTheMatchingStop) {
    if (freshprocess::RanElsewhere()) return;
    // The call fails with 8102 but has loaded the library and counted 1. The good start makes it 2
    // and its stop brings it back to 1, so the library stays although no handle is open.
    EXPECT_EQ(scmStart(nullptr, 0), kBadArgument);
    LONG handle = -2;
    ASSERT_EQ(scmStart(&handle, 0), 0u);
    EXPECT_EQ(gnServicesStarts, 2);

    ASSERT_EQ(scmStop(&handle, 0), 0u);
    EXPECT_EQ(gnServicesStarts, 1);
    EXPECT_TRUE(ServicesLoaded());
    EXPECT_EQ(Unloads(), 0u);
}

TEST_F(ServicesIfcTest, FailedStopKeepsTheCountAndTheLibrary) {
    if (freshprocess::RanElsewhere()) return;
    LONG handle = -2;
    ASSERT_EQ(scmStart(&handle, 0), 0u);
    LONG unknown = handle + 1000;
    EXPECT_EQ(scmStop(&unknown, 0), kBadHandle);
    EXPECT_EQ(gnServicesStarts, 1);
    EXPECT_TRUE(ServicesLoaded());

    // Stopping a handle retires it: a second stop of the same cell fails.
    LONG copy = handle;
    // The stop overwrites the cell with -1, so the old number survives only in the copy.
    ASSERT_EQ(scmStop(&handle, 0), 0u);
    EXPECT_EQ(handle, -1);
    EXPECT_FALSE(ServicesLoaded());
    LONG again = -2;
    // This start loads the library again with one open handle. The old number must still be
    // refused, so the new load may not hand it out a second time.
    ASSERT_EQ(scmStart(&again, 0), 0u);
    EXPECT_EQ(scmStop(&copy, 0), kBadHandle);
}

TEST_F(ServicesIfcTest, LastSuccessfulStopFreesTheLibraryAndTheNextCallLoadsItAgain) {
    if (freshprocess::RanElsewhere()) return;
    LONG handle = -2;
    ASSERT_EQ(scmStart(&handle, 0), 0u);
    ASSERT_EQ(scmStop(&handle, 0), 0u);

    EXPECT_EQ(gnServicesStarts, 0);
    EXPECT_EQ(gServicesRecord.kind, (DWORD)IFC_KIND_UNBOUND);
    EXPECT_EQ(gServicesRecord.module, nullptr);
    // The entries have to go with the module: a pointer left behind would lead into unmapped code.
    EXPECT_EQ(gServicesEntries[18].entry, nullptr);
    EXPECT_EQ(gServicesEntries[19].entry, nullptr);
    EXPECT_EQ(Loads(), 1u);
    EXPECT_EQ(Unloads(), 1u);

    // The fresh copy works: its handles, its log and its rule answers.
    ASSERT_EQ(scmStart(&handle, 0), 0u);
    EXPECT_TRUE(ServicesLoaded());
    // The total is 2 because the load before the release is still in the log.
    EXPECT_EQ(Loads(), 2u);
    ASSERT_EQ(scmEventLogInstall(handle, "BootstrapLdr", 0, 0, 1), 0u);
    LONG log = 0;
    ASSERT_EQ(scmEventLogOpen(handle, "BootstrapLdr", &log, 2), 0u);
    EXPECT_EQ(scmEventLogWriteTextV(handle, log, 1, "", "after the reload", 0, 0), 0u);
    EXPECT_EQ(CountLogTexts("BootstrapLdr", "after the reload"), 1u);
    LPSTR value = nullptr;
    // The string belongs to the library and goes back through scmFreeASCIIZ, so it is compared
    // before that call.
    ASSERT_EQ(scmVerQueryValue(handle, "lib:///*.dll;type=UPI", "type", &value), 0u);
    EXPECT_STREQ(value, "UPI");
    EXPECT_EQ(scmFreeASCIIZ(handle, value), 0u);
}

TEST_F(ServicesIfcTest, StopWithTheKeepLoadedFlagLeavesTheLibraryLoaded) {
    if (freshprocess::RanElsewhere()) return;
    LONG handle = -2;
    ASSERT_EQ(scmStart(&handle, 0), 0u);
    ASSERT_EQ(scmStop(&handle, 1), 0u);
    // The count drops to 0 as with flag 0, yet the module stays. A count of 0 therefore does not
    // prove that the library is gone.
    EXPECT_EQ(gnServicesStarts, 0);
    EXPECT_TRUE(ServicesLoaded());
}

// A library that does not load: every forwarder returns 8020, and the two messages of the bind
// reach the user only as boxes, since the log entry itself is unbound.
TEST_F(ServicesIfcTest, LibraryThatDoesNotLoadFailsEveryForwarderWith8020) {
    if (freshprocess::RanElsewhere()) return;
    // Removed first so that the write creates a new file; if the name were a link, writing would
    // go through to its target.
    std::filesystem::remove(ComponentPath("libtalsvcmg.so"));
    testenv::WriteFile(ComponentPath("libtalsvcmg.so"), "not a shared library");
    testenv::ScopedEnv show("KSTR_DISP_LOAD_ERRS", "aif");
    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDOK);
    frontEnd.AnswerMessageBox(IDOK);

    LONG handle = -2;
    EXPECT_EQ(scmStart(&handle, 0), 8020u);
    // Unlike a start that the loaded library refuses, one that never reaches the library is not
    // counted.
    EXPECT_EQ(gnServicesStarts, 0);
    EXPECT_EQ(gServicesRecord.kind, (DWORD)IFC_KIND_UNBOUND);

    auto boxes = frontEnd.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "ServicesIfc: OS Status: 126: Could not load component: talsvcmg.dll");
    EXPECT_EQ(boxes[1].text, "ServicesIfc: Returning Status: 8020");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "BootstrapLdr");
        EXPECT_EQ(box.flags, (UINT)(MB_OK | MB_TASKMODAL));
        EXPECT_EQ(box.owner, nullptr);
    }
    EXPECT_TRUE(LogRecords().empty());

    // Not bound, so the next call tries again (and fails again, silently now).
    unsetenv("KSTR_DISP_LOAD_ERRS");
    LPSTR value = nullptr;
    // The handle 1 was never given out, but that does not matter: the bind fails before a handle
    // could be looked at.
    EXPECT_EQ(scmVerQueryValue(1, "lib:///*.dll", "type", &value), 8020u);
    // Checked last so that it covers the retry too, for which no box answer is queued.
    EXPECT_THAT(frontEnd.Failures(), ::testing::IsEmpty());
}

}  // namespace
