// Binding rules, location, loading and import through the real services component, with a
// context of the test's own ("TestIfc", type "TST").
#include "fresh_process.h"
#include "loader_fixture.h"

#include "loader/loader.h"
#include "loader/services_ifc.h"

#include <gmock/gmock.h>

using loadertest::LoaderTest;
using ::testing::HasSubstr;

namespace {

// The registry offers three types to bind: TST is the full utility double, TSP the one that lacks
// a decorated name, and TSM a file that is registered but never linked into the folder. The
// context opened in SetUp is what gives log messages their "TestIfc" prefix.
class LocateTest : public LoaderTest {
protected:
    void SetUp() override {
        if (freshprocess::RanElsewhere()) return;
        utility_ = AddComponent(loadertest::kUtilityDouble);
        partial_ = AddComponent(loadertest::kPartialUtilityDouble);
        WriteRegistry({utility_ + ";TST;1.20;w3", partial_ + ";TSP;1.20;w3", "missing.so;TSM;1.00;w3"});
        ASSERT_EQ(ldrBeginContext("TestIfc", "TST"), 0);
    }
    void TearDown() override {
        // This runs after failed tests too and treats any non-null module as really loaded, so a
        // test that plants a made-up handle must clear it first.
        if (record_.module != nullptr) ldrUnloadComponent(&record_);
    }

    std::string LocateMessage(long status, const std::string& rule) const {
        return "TestIfc: Status: " + std::to_string(status) + ": Could not locate component using Binding Rule: " + rule;
    }

    std::string utility_;
    std::string partial_;
    IfcRecord record_{IFC_KIND_UNBOUND, nullptr};
};

// `kindBefore` is chosen so that the effect on the record shows: W2 starts as W3 and must end
// unbound, while Unknown starts as W3 and must keep it.
struct PlatformCase {
    const char* name;
    const char* platformField;  // appended to the rule; empty: no platform field
    DWORD kindBefore;
    WORD status;
    DWORD kindAfter;
    bool loaded;
};

void PrintTo(const PlatformCase& c, std::ostream* out) { *out << c.name; }

class PlatformTest : public LocateTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(PlatformTest, RulePlatformDecidesKindAndStatus) {
    if (freshprocess::RanElsewhere()) return;
    const PlatformCase& c = GetParam();
    // The registered version 1.20 lies within 1.00..1.ff, so only the platform field decides the
    // outcome.
    std::string rule = std::string("lib:///*.dll;type=TST;version=1.00..1.ff") + c.platformField;
    record_.kind = c.kindBefore;

    EXPECT_EQ(ldrLocateComponent(&record_, rule.c_str()), c.status);
    EXPECT_EQ(record_.kind, c.kindAfter);
    EXPECT_EQ(record_.module != nullptr, c.loaded);
    // A failure is logged once with the complete rule, and a success leaves no such record.
    EXPECT_EQ(CountLogTexts("BootstrapLdr", LocateMessage(c.status, rule)), c.loaded ? 0u : 1u);
}

// Three outcomes are covered. No field or w3 in either letter case loads the library; w2, w1 and
// o3 give 8004 and reset the kind; an unknown or empty value gives 8031 and leaves the kind as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Platforms, PlatformTest,
    ::testing::Values(PlatformCase{"NoField", "", IFC_KIND_UNBOUND, 0, IFC_KIND_W3, true},
                      PlatformCase{"LowerW3", ";platform=w3", IFC_KIND_UNBOUND, 0, IFC_KIND_W3, true},
                      PlatformCase{"UpperW3", ";platform=W3", IFC_KIND_UNBOUND, 0, IFC_KIND_W3, true},
                      PlatformCase{"W2", ";platform=w2", IFC_KIND_W3, 8004, IFC_KIND_UNBOUND, false},
                      PlatformCase{"W1", ";platform=W1", IFC_KIND_W3, 8004, IFC_KIND_UNBOUND, false},
                      PlatformCase{"O3", ";platform=o3", IFC_KIND_W3, 8004, IFC_KIND_UNBOUND, false},
                      PlatformCase{"Unknown", ";platform=w4", IFC_KIND_W3, 8031, IFC_KIND_W3, false},
                      PlatformCase{"Empty", ";platform=", IFC_KIND_UNBOUND, 8031, IFC_KIND_UNBOUND, false}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

TEST_F(LocateTest, RecordWithAModuleIsLocatedAtOnceWithoutAnyCall) {
    if (freshprocess::RanElsewhere()) return;
    int somewhere = 0;
    // The address of a local variable serves as a handle that is merely non-null; nothing may use
    // it as a module.
    record_.module = reinterpret_cast<HMODULE>(&somewhere);
    const LONG startsBefore = gnServicesStarts;
    const auto recordsBefore = LogRecords().size();

    // The text is not a valid rule, so status 0 shows that it is not even parsed once the record
    // has a module.
    EXPECT_EQ(ldrLocateComponent(&record_, "no rule at all"), 0);
    EXPECT_EQ(record_.kind, (DWORD)IFC_KIND_UNBOUND);
    EXPECT_EQ(gnServicesStarts, startsBefore);
    EXPECT_EQ(LogRecords().size(), recordsBefore);
    // Without this, TearDown would try to unload the address of a local variable.
    record_.module = nullptr;
}

TEST_F(LocateTest, FailuresOfTheServicesAreReportedAndPassedOn) {
    if (freshprocess::RanElsewhere()) return;
    struct Case {
        std::string rule;
        WORD status;
    };
    const std::vector<Case> cases = {
        {"lib:///*.dll;type=NONE;version=1.00..1.ff", 8104},  // no such component
        {"lib:///*.dll;type=TST;version=2.00..2.ff", 8104},   // outside the version range
        {"lib:///*.dll;type=TST", 8103},                      // no version range
        {"type=TST;version=1.00..1.ff", 8103},                // no locator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // One record serves all the cases, which works because a failed call leaves its module
        // null; otherwise the next call would return 0 at once.
        EXPECT_EQ(ldrLocateComponent(&record_, c.rule.c_str()), c.status);
        EXPECT_EQ(record_.module, nullptr);
        EXPECT_EQ(CountLogTexts("BootstrapLdr", LocateMessage(c.status, c.rule)), 1u);
    }
}

TEST_F(LocateTest, FileThatDoesNotLoadGives8020AndKeepsKind2) {
    if (freshprocess::RanElsewhere()) return;
    const std::string rule = "lib:///*.dll;type=TSM;version=1.00..1.ff";
    EXPECT_EQ(ldrLocateComponent(&record_, rule.c_str()), 8020);
    // The kind is set once the platform is accepted, before the load is tried, and a failed load
    // does not take it back.
    EXPECT_EQ(record_.kind, (DWORD)IFC_KIND_W3);
    EXPECT_EQ(record_.module, nullptr);
    auto records = LogRecords();
    ASSERT_FALSE(records.empty());
    // A failed load is logged with severity 4, unlike the import failures further down, which
    // carry severity 1.
    EXPECT_EQ(records.back().severity, "4");
    EXPECT_EQ(records.back().text,
              "TestIfc: OS Status: 126: Could not load component: " + ComponentPath("missing.so").string());
}

TEST_F(LocateTest, WithoutAContextTheStatusIs65535) {
    if (freshprocess::RanElsewhere()) return;
    // Ending the context also clears the interface name and closes the log. That is why the
    // message below starts with a bare colon and is filed under "-".
    ldrEndContext();
    // 65535 is -1 in the 16 bits of a WORD.
    EXPECT_EQ(ldrLocateComponent(&record_, "lib:///*.dll;type=TST;version=1.00..1.ff"), 65535);
    EXPECT_EQ(record_.module, nullptr);
    EXPECT_EQ(CountLogTexts("-", ": Status: 65535: Could not locate component using Binding Rule: "
                                 "lib:///*.dll;type=TST;version=1.00..1.ff"),
              1u);
}

// A decorated name that is not empty is the only one looked up; if it is empty or null, the plain
// name is used instead. The partial double tells these apart, since it has DBUSetInfo under its
// plain name alone.
TEST_F(LocateTest, ImportLooksUpOneNameAndReportsWhatIsMissing) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_EQ(ldrLocateComponent(&record_, "lib:///*.dll;type=TSP;version=1.00..1.ff"), 0);
    // The entry spells the name with "@" while the double exports it as "_DBUGetInfo$28", so the
    // lookup has to translate between the two; messages keep the "@" form.
    IfcEntry decoratedPresent{IFC_ENTRY_MARKER, "DBUGetInfo", "_DBUGetInfo@28", 0, nullptr};
    IfcEntry decoratedMissing{IFC_ENTRY_MARKER, "DBUSetInfo", "_DBUSetInfo@20", 1, nullptr};
    IfcEntry plainOnly{IFC_ENTRY_MARKER, "DBUSetInfo", "", 2, nullptr};
    IfcEntry noDecoration{IFC_ENTRY_MARKER, "DBUSetInfo", nullptr, 3, nullptr};
    // Any non-null function pointer would do here: it makes visible whether a call overwrites the
    // field.
    const FARPROC untouched = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&ldrReport));
    IfcEntry unnamed{IFC_ENTRY_MARKER, "", "", 4, untouched};

    EXPECT_EQ(ldrImportEntry(&record_, &decoratedPresent), 0);
    EXPECT_NE(decoratedPresent.entry, nullptr);
    // The partial double exports DBUSetInfo only by its plain name: no second lookup finds it.
    EXPECT_EQ(ldrImportEntry(&record_, &decoratedMissing), 8033);
    EXPECT_EQ(decoratedMissing.entry, nullptr);
    EXPECT_EQ(ldrImportEntry(&record_, &plainOnly), 0);
    EXPECT_NE(plainOnly.entry, nullptr);
    EXPECT_EQ(ldrImportEntry(&record_, &noDecoration), 0);
    EXPECT_EQ(ldrImportEntry(&record_, &unnamed), 8024);
    // With both names empty the call fails before it stores anything, whereas a lookup that finds
    // nothing leaves the entry null.
    EXPECT_EQ(unnamed.entry, untouched);

    auto texts = LogTexts("BootstrapLdr");
    EXPECT_THAT(texts, ::testing::Contains("TestIfc: Status: 8033: Could not import symbol: _DBUSetInfo@20."));
    EXPECT_THAT(texts, ::testing::Contains("TestIfc: Status: 8024: Could not import symbol: ."));
    for (const auto& record : LogRecords()) {
        if (record.source == "BootstrapLdr") {
            EXPECT_EQ(record.severity, "1");
        }
    }
}

TEST_F(LocateTest, MessagesAreCutTo1024CharactersAndNeverUsedAsFormats) {
    if (freshprocess::RanElsewhere()) return;
    // The 1200 filler characters push the message past the limit. The "%n" would make a
    // printf-style call write to memory if the rule were ever passed as its format.
    const std::string rule = "lib:///%s%n%x;type=TST;version=1.00..1.ff;note=" + std::string(1200, 'r');
    EXPECT_EQ(ldrLocateComponent(&record_, rule.c_str()), 8104);
    auto texts = LogTexts("BootstrapLdr");
    ASSERT_FALSE(texts.empty());
    // The cut keeps the full LDR_MESSAGE_SIZE characters, with none given up for a terminator.
    EXPECT_EQ(texts.back(), LocateMessage(8104, rule).substr(0, LDR_MESSAGE_SIZE));
    EXPECT_THAT(texts.back(), HasSubstr("lib:///%s%n%x"));
}

TEST_F(LocateTest, SetContextHandsBackThePreviousValuesAndCutsLongNames) {
    if (freshprocess::RanElsewhere()) return;
    LONG oldHandle = 0, oldLog = 0;
    // The sizes match the context's own fields: 15 characters and a terminator for the name, 3 and
    // a terminator for the code. "AVeryLongInterfaceName" is therefore cut to "AVeryLongInterf"
    // and "ABCDE" to "ABC".
    CHAR oldName[16] = "x", oldCode[4] = "x";
    // A copy, not a reference, so the old values survive the call and can be put back at the end.
    const LoaderContext before = gLoaderContext;

    ASSERT_EQ(ldrSetContext(7, 9, "AVeryLongInterfaceName", "ABCDE", &oldHandle, &oldLog, oldName, oldCode), 0);
    EXPECT_EQ(oldHandle, before.handle);
    EXPECT_EQ(oldLog, before.log);
    EXPECT_STREQ(oldName, "TestIfc");
    EXPECT_STREQ(oldCode, "TST");
    EXPECT_STREQ(gLoaderContext.name, "AVeryLongInterf");
    EXPECT_STREQ(gLoaderContext.code, "ABC");
    EXPECT_EQ(gLoaderContext.handle, 7);
    // Only the handles and names are replaced; whether the context counts as started is left
    // alone.
    EXPECT_EQ(gLoaderContext.started, before.started);

    // Puts the real handles back in place of the invented 7 and 9. The null pointers say that the
    // replaced values are not wanted.
    ldrSetContext(before.handle, before.log, before.name, before.code, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(LocateTest, EndContextClosesTheLogAndStopsTheHandle) {
    if (freshprocess::RanElsewhere()) return;
    // Saved now because ldrEndContext resets the field to -1, and the log line checked below names
    // the old handle.
    const LONG handle = gLoaderContext.handle;
    ASSERT_GT(handle, 0);
    ASSERT_GT(gLoaderContext.log, 0);
    LONG other = -2;
    ASSERT_EQ(scmStart(&other, 0), 0u);  // keeps the services loaded to look at them afterwards

    EXPECT_EQ(ldrEndContext(), 0);
    EXPECT_EQ(gLoaderContext.started, 0);
    EXPECT_EQ(gLoaderContext.handle, -1);
    EXPECT_EQ(gLoaderContext.log, 0);
    EXPECT_STREQ(gLoaderContext.name, "");
    // The one handle still open is `other`, started above, which also accounts for the remaining
    // start counted next.
    EXPECT_EQ(CountLogTexts("talsvcmg", "handle " + std::to_string(handle) + " stopped, 1 open"), 1u);
    EXPECT_EQ(gnServicesStarts, 1);
}

}  // namespace
