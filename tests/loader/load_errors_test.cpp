// KSTR_DISP_LOAD_ERRS: failures of the interfaces whose type code it names are shown in a
// task-modal box captioned "BootstrapLdr"; all failures are logged.
#include "fresh_process.h"
#include "loader_fixture.h"

#include "engine/utility_ifc.h"
#include "loader/loader.h"
#include "loader/vtex_ifc.h"

#include <talwin/scripted_frontend.h>

#include <gmock/gmock.h>

using loadertest::LoaderTest;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// The registry lists one utility library and one engine core, but neither file is linked into the
// component folder. Each interface therefore finds its component in the registry and then fails to
// load it, which is the failure these tests need.
class LoadErrorsTest : public LoaderTest {
protected:
    void SetUp() override {
        // This return leaves only SetUp, so each test body has to ask again before it does
        // anything.
        if (freshprocess::RanElsewhere()) return;
        WriteRegistry({"gone-upi.so;UPI;3.20;w3", "gone-eng.so;ENG;1.10;w3"});
        frontEnd_.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : frontEnd_.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    // 126 is the Windows code for a module that cannot be found. The message carries the full path
    // in the component folder, not the bare name from the registry.
    std::string LoadMessage(const std::string& interface, const std::string& file) const {
        return interface + ": OS Status: 126: Could not load component: " + ComponentPath(file).string();
    }

    talwin::ScriptedFrontEnd frontEnd_;
};

TEST_F(LoadErrorsTest, UpiShowsTheUtilityLibraryFailuresAndOnlyLogsTheEngineCore) {
    if (freshprocess::RanElsewhere()) return;
    testenv::ScopedEnv show("KSTR_DISP_LOAD_ERRS", "upi");
    // One failed binding shows two boxes, the load failure and then the returned status, so two
    // answers are queued before the call.
    frontEnd_.AnswerMessageBox(IDOK);
    frontEnd_.AnswerMessageBox(IDOK);

    BYTE version[20] = {};
    EXPECT_EQ(DBUGetVersion(-1, 1, 0, sizeof version, version), 8020u);
    EXPECT_THAT(BoxTexts(), ElementsAre(LoadMessage("UtilsIfc", "gone-upi.so"), "UtilsIfc: Returning Status: 8020"));
    for (const auto& box : frontEnd_.MessageBoxes()) {
        EXPECT_EQ(box.caption, "BootstrapLdr");
        EXPECT_EQ(box.flags, (UINT)(MB_OK | MB_TASKMODAL));
        EXPECT_EQ(box.owner, nullptr);
    }

    BYTE position[128] = {}, data[75] = {}, client[32] = {};
    DWORD length = 75, zero = 0;
    // The engine core fails with the same 8020, but its type ENG is not in "upi", so the count
    // stays at the two boxes from before.
    EXPECT_EQ(vtexID(26, position, data, &length, 75, 0, &zero, 0, 0, client), 8020u);
    EXPECT_EQ(frontEnd_.MessageBoxes().size(), 2u);

    auto logged = LogTexts("BootstrapLdr");
    EXPECT_THAT(logged, Contains(LoadMessage("UtilsIfc", "gone-upi.so")));
    EXPECT_THAT(logged, Contains(LoadMessage("VTEXIfc", "gone-eng.so")));
    EXPECT_THAT(logged, Contains("VTEXIfc: Returning Status: 8020"));
}

TEST_F(LoadErrorsTest, BoxIsShownOnlyWhenTheVariableContainsANonEmptyCode) {
    if (freshprocess::RanElsewhere()) return;
    struct Case {
        const char* variable;  // null: unset
        const char* code;
        bool shown;
    };
    // The code is searched for as a substring, whatever the letter case: "xxUpIyy" contains UPI
    // although it is no separate list item. An empty code is contained in any string, yet must not
    // show a box.
    const Case cases[] = {
        {"upi", "UPI", true},   {"aif,Eng", "ENG", true}, {"xxUpIyy", "UPI", true}, {"eng", "UPI", false},
        {"upi", "", false},     {"", "UPI", false},       {nullptr, "UPI", false},
    };
    // An open context gives the reports a log handle, so that they are filed under "BootstrapLdr".
    ASSERT_EQ(ldrBeginContext("TestIfc", "TST"), 0);
    // The front end keeps all its boxes, so this is a running total: it reaches 3 after the first
    // three cases and has to stay there for the other four.
    std::size_t expectedBoxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + " / " + c.code);
        // A null value unsets the variable. The guard lives for one turn of the loop, so no case
        // sees the setting of the one before.
        testenv::ScopedEnv show("KSTR_DISP_LOAD_ERRS", c.variable);
        if (c.shown) {
            // An answer is queued only where a box is expected, so no spare answer is left for a
            // box that should not appear.
            frontEnd_.AnswerMessageBox(IDOK);
            ++expectedBoxes;
        }
        const WORD status = ldrReport(1, c.code, "a load failure");
        EXPECT_EQ(frontEnd_.MessageBoxes().size(), expectedBoxes);
        // Shown: 0; only logged: the status of the log write, 0 as well with a context open.
        EXPECT_EQ(status, 0);
    }
    // One record for each of the seven cases: showing a box never replaces the log entry.
    EXPECT_EQ(CountLogTexts("BootstrapLdr", "a load failure"), std::size(cases));
}

TEST_F(LoadErrorsTest, ReportWithoutAContextHandsBackTheLogStatus) {
    if (freshprocess::RanElsewhere()) return;
    // No log handle is open: the record is kept under "-", the write succeeds.
    EXPECT_EQ(ldrReport(4, "TST", "no context yet"), 0);
    EXPECT_EQ(CountLogTexts("-", "no context yet"), 1u);

    // A log handle that the services never gave out: the write fails with their status.
    ldrSetContext(-1, 4242, "TestIfc", "TST", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ldrReport(4, "TST", "lost"), 8101);
    // The failed write does not fall back to the "-" source, which is used when no log handle is
    // set.
    EXPECT_EQ(CountLogTexts("-", "lost"), 0u);
}

}  // namespace
