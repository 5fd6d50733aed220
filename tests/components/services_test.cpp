// The services component itself, reached through the loader's forwarders (and, for the entries
// the program never calls, through the entry points the loader imported).
#include "fresh_process.h"
#include "loader_fixture.h"

#include "components/services/entry_types.h"
#include "loader/services_ifc.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <thread>

using loadertest::LoaderTest;
using ::testing::ElementsAre;

namespace {

namespace svc = kstr::services;

// Exercises the services component: version rules and their lookup in the component registry, the
// event log, and the texts it hands out. Calls go either through the scm functions or through the
// table of entry points, picked by number and cast to a function type. The fixture starts a
// handle, installs a log source and opens a log, in that order, and the tests build on those two
// handles. Results are read back from the returned status, the output arguments, and the records
// in the log file.
constexpr DWORD kNoSuchField = 8027;
constexpr DWORD kBadHandle = 8101;
constexpr DWORD kBadArgument = 8102;
constexpr DWORD kBadRule = 8103;
constexpr DWORD kNoSuchComponent = 8104;
constexpr DWORD kNoRegistry = 8105;
constexpr DWORD kBufferTooSmall = 8106;
constexpr DWORD kSourceNotInstalled = 8107;

// "2025-01-31T14:05:09+01:00": ISO 8601 local time with its offset.
bool IsIsoLocalTime(std::string_view text) {
    constexpr std::string_view shape = "0000-00-00T00:00:00+00:00";
    // The equal size lets the loop index both texts with one counter.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // A '0' in the shape stands for a digit and '+' for either sign; other characters must
        // match exactly. The cast is needed because isdigit is undefined for negative char values.
        const bool fits = shape[i] == '0'   ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                          : shape[i] == '+' ? text[i] == '+' || text[i] == '-'
                                            : text[i] == shape[i];
        if (!fits) return false;
    }
    return true;
}

// When RanElsewhere is true, SetUp returns before any handle is opened. Each test body therefore
// repeats the check before it touches handle_ or log_.
class ServicesComponentTest : public LoaderTest {
protected:
    void SetUp() override {
        if (freshprocess::RanElsewhere()) return;
        ASSERT_EQ(scmStart(&handle_, 0), 0u);
        // The source has to be installed before it is opened, otherwise the open fails with
        // kSourceNotInstalled.
        ASSERT_EQ(scmEventLogInstall(handle_, "BootstrapLdr", 0, 0, 1), 0u);
        ASSERT_EQ(scmEventLogOpen(handle_, "BootstrapLdr", &log_, 2), 0u);
    }

    template <typename Fn>
    Fn* Entry(int id) {
        // The cast checks nothing: Fn has to be the type that belongs to the entry at this index,
        // or the call is undefined.
        return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(gServicesEntries[id].entry));
    }

    // The answer of scmVerQueryValue, or its status as text.
    std::string Value(const char* rule, const char* field) {
        LPSTR value = nullptr;
        DWORD status = scmVerQueryValue(handle_, rule, field, &value);
        // A failure comes back as text such as "status 8027", so callers can compare values and
        // failures in the same way.
        if (status != 0) return "status " + std::to_string(status);
        // The text is copied before it is given back, since the pointer may not be used after
        // scmFreeASCIIZ.
        std::string text = value;
        EXPECT_EQ(scmFreeASCIIZ(handle_, value), 0u);
        return text;
    }

    // The file scmModLocateFile answers (its last part), or its status as text.
    std::string Located(const char* rule) {
        LPSTR path = nullptr;
        DWORD status = scmModLocateFile(handle_, 0, rule, &path);
        if (status != 0) {
            EXPECT_EQ(path, nullptr);
            return "status " + std::to_string(status);
        }
        std::filesystem::path located = path;
        // The answer must be a path in the components folder. This is checked here because callers
        // see only the file name.
        EXPECT_EQ(located.parent_path(), components_.path());
        EXPECT_EQ(scmFreeASCIIZ(handle_, path), 0u);
        return located.filename().string();
    }

    LONG handle_ = -2;
    LONG log_ = 0;
};

TEST_F(ServicesComponentTest, VerQueryValueAnswersTheRuleFields) {
    if (freshprocess::RanElsewhere()) return;
    // The blanks, the capital in Type and the mixed order are deliberate: blanks around separators
    // are dropped and field names match in any case, while values keep theirs.
    const char* rule = "lib:///*.dll; platform = w3 ;Type=UPI;version=3.00..3.ff";
    EXPECT_EQ(Value(rule, "platform"), "w3");
    EXPECT_EQ(Value(rule, "type"), "UPI");
    EXPECT_EQ(Value(rule, "TYPE"), "UPI");
    EXPECT_EQ(Value(rule, "version"), "3.00..3.ff");
    EXPECT_EQ(Value(rule, "vendor"), "status " + std::to_string(kNoSuchField));
    EXPECT_EQ(Value("lib:///*.dll", "platform"), "status " + std::to_string(kNoSuchField));
    // A field that is present but empty succeeds with an empty text, unlike a missing field, which
    // is kNoSuchField.
    EXPECT_EQ(Value("lib:///*.dll;platform=", "platform"), "");
    // Refused in turn: an empty rule, a rule that does not begin with a locator, and a field
    // without an equals sign.
    for (const char* bad : {"", "platform=w3", "lib:///*.dll;platform"}) {
        EXPECT_EQ(Value(bad, "platform"), "status " + std::to_string(kBadRule)) << bad;
    }

    // The pointer starts out non-null so that the check below proves the failing call cleared it.
    LPSTR value = reinterpret_cast<LPSTR>(this);
    EXPECT_EQ(scmVerQueryValue(handle_ + 100, rule, "type", &value), kBadHandle);
    EXPECT_EQ(value, nullptr);
    // A null rule counts as a bad rule, while a null place for the answer is a bad argument.
    EXPECT_EQ(scmVerQueryValue(handle_, nullptr, "type", &value), kBadRule);
    EXPECT_EQ(scmVerQueryValue(handle_, rule, "type", nullptr), kBadArgument);
}

TEST_F(ServicesComponentTest, ModLocateFileMatchesTypeVersionRangeAndPlatform) {
    if (freshprocess::RanElsewhere()) return;
    // An entry is file;type;version;platform, and text after # is ignored. The malformed lines
    // must be passed over without hiding the good ones after them. The last line is built with an
    // explicit length of 25, because a plain literal would end at the NUL and lose the fields
    // behind it.
    WriteRegistry({
        "# comment line",
        "libupi-a.so;UPI;3.20;w3   # the usual one",
        "libupi-w2.so;UPI;3.40;w2",
        "libupi-4.so;UPI;4.00;w3",
        "libupi-e.so;upi;3.10;w3",
        "libeng.so;ENG;1.10;W3",
        "broken line without fields",
        "libbad-version.so;UPI;three;w3",
        "",
        "upi.dll;TDL;2.05;w3",
        std::string("libcut.so\0.so;CUT;1.00;w3", 25),  // a NUL in the file name: the line is no entry
    });
    // Both libupi-a.so (3.20) and libupi-e.so (3.10) fit this rule. The answer is the first, which
    // is the earlier line and also the higher version.
    EXPECT_EQ(Located("lib:///*.dll;platform=w3;type=UPI;version=3.00..3.ff"), "libupi-a.so");
    EXPECT_EQ(Located("lib:///*.dll;type=upi;version=3.00..3.1f"), "libupi-e.so");  // 0x20 > 0x1f
    // A version without ".." is matched exactly, so 3.10 does not qualify.
    EXPECT_EQ(Located("lib:///*.dll;type=UPI;version=3.20"), "libupi-a.so");
    EXPECT_EQ(Located("lib:///*.dll;type=UPI;version=4.00..4.ff"), "libupi-4.so");
    EXPECT_EQ(Located("lib:///*.dll;type=ENG;version=1.00..1.ff;platform=W3"), "libeng.so");
    // The name matches in any case, and .dll in a rule also finds a .so file.
    EXPECT_EQ(Located("lib:///LIBUPI-E.dll;type=UPI;version=3.00..3.ff"), "libupi-e.so");
    EXPECT_EQ(Located("lib:///*-e.so;type=UPI;version=3.00..3.ff"), "libupi-e.so");
    // A locator without a file name leaves the choice to the type and version.
    EXPECT_EQ(Located("lib:///;type=TDL;version=2.00..2.ff"), "upi.dll");

    const std::string none = "status " + std::to_string(kNoSuchComponent);
    // The w2 entry at 3.40 is inside this range, yet it is not chosen even though the rule names
    // no platform.
    EXPECT_EQ(Located("lib:///*.dll;type=UPI;version=3.30..3.ff"), none);  // only the w2 one
    // Asking for w2 outright does not find it either.
    EXPECT_EQ(Located("lib:///*.dll;type=UPI;version=3.00..3.ff;platform=w2"), none);
    EXPECT_EQ(Located("lib:///*.exe;type=UPI;version=3.00..3.ff"), none);
    EXPECT_EQ(Located("lib:///*.dll;type=XYZ;version=1.00..9.ff"), none);
    EXPECT_EQ(Located("lib:///*;type=CUT;version=1.00"), none);

    const std::string bad = "status " + std::to_string(kBadRule);
    // Refused in turn: another scheme, no type, no version, a dash in place of "..", a range that
    // runs backwards, and a minor version above ff. These are faults of the rule, so the status
    // differs from finding no match.
    for (const char* rule : {"file:///*.dll;type=UPI;version=3.00..3.ff", "lib:///*.dll;version=3.00..3.ff",
                             "lib:///*.dll;type=UPI", "lib:///*.dll;type=UPI;version=3.00-3.ff",
                             "lib:///*.dll;type=UPI;version=3.ff..3.00", "lib:///*.dll;type=UPI;version=3.100"}) {
        EXPECT_EQ(Located(rule), bad) << rule;
    }

    // A missing registry file has a status of its own, distinct from a registry without a match.
    // This comes last because the lookups above need the file.
    std::filesystem::remove(ComponentPath("components.reg"));
    EXPECT_EQ(Located("lib:///*.dll;type=UPI;version=3.00..3.ff"), "status " + std::to_string(kNoRegistry));
}

TEST_F(ServicesComponentTest, EveryRecordIsOneLineOfTimeSeveritySourceAndText) {
    if (freshprocess::RanElsewhere()) return;
    // The percent signs must come out unchanged, as a plain write does not treat its text as a
    // format.
    EXPECT_EQ(scmEventLogWriteTextV(handle_, log_, 4, "", "100% %s %n done", 0, 0), 0u);
    EXPECT_EQ(scmEventLogWriteTextV(handle_, log_, 1, "Load", "two\nlines\tand a tab", 0, 0), 0u);
    // With 0 as the log, the record is still written, under the source "-".
    EXPECT_EQ(scmEventLogWriteTextV(handle_, 0, 1, "", "no log open", 0, 0), 0u);

    const std::string file = testenv::ReadFile(data_ / "events.log");
    auto records = LogRecords();
    // One newline and three tabs per record hold only if those in the message text were replaced,
    // since they separate records and fields. The second message, with one of each, would upset
    // both counts.
    EXPECT_EQ(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')), records.size());
    EXPECT_EQ(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\t')), 3 * records.size());
    for (const auto& record : records) {
        EXPECT_TRUE(IsIsoLocalTime(record.time)) << record.time;
        EXPECT_FALSE(record.severity.empty());
        EXPECT_TRUE(std::all_of(record.severity.begin(), record.severity.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) << record.severity;
        EXPECT_FALSE(record.source.empty());
    }
    ASSERT_GE(records.size(), 3u);
    // The last three records are the ones written above. Counting from the end keeps this
    // independent of how many were logged during start-up.
    const std::size_t last = records.size() - 3;
    EXPECT_EQ(records[last].severity, "4");
    EXPECT_EQ(records[last].source, "BootstrapLdr");
    EXPECT_EQ(records[last].text, "100% %s %n done");
    // A non-empty fourth argument is put before the text with a colon, and the newline and tab
    // have become blanks.
    EXPECT_EQ(records[last + 1].text, "Load: two lines and a tab");
    EXPECT_EQ(records[last + 2].source, "-");
    EXPECT_EQ(records[last + 2].text, "no log open");
    EXPECT_EQ(records.front().source, "talsvcmg");
    EXPECT_EQ(records.front().text, "library loaded");
    // This record comes from the scmStart in SetUp, when handle_ was the only one open.
    EXPECT_EQ(records[1].text, "handle " + std::to_string(handle_) + " started, 1 open");
}

// Turns ordinary arguments into the va_list whose address the write entries take. The list is
// valid only until va_end, so the call has to finish in between, and the arguments must match the
// text whenever it is formatted.
uint32_t WriteFormatted(svc::EventLogWriteFn* write, int32_t handle, int32_t log, uint32_t flags, const char* text,
                        ...) {
    va_list arguments;
    va_start(arguments, text);
    uint32_t status = write(handle, log, 1, "", text, flags, 0, &arguments);
    va_end(arguments);
    return status;
}

TEST_F(ServicesComponentTest, WriteEntriesFormatOnlyWhenAsked) {
    if (freshprocess::RanElsewhere()) return;
    // Entry 19 formats only when kWriteTextIsFormat is set; entry 18 formats with no flag at all.
    auto writeText = Entry<svc::EventLogWriteFn>(19);
    auto write = Entry<svc::EventLogWriteFn>(18);
    EXPECT_EQ(WriteFormatted(writeText, handle_, log_, 0, "as %s it %d", "written", 5), 0u);
    EXPECT_EQ(WriteFormatted(writeText, handle_, log_, svc::kWriteTextIsFormat, "as %s it %d", "asked", 5), 0u);
    EXPECT_EQ(WriteFormatted(write, handle_, log_, 0, "%s, %03d", "always formatted", 7), 0u);
    // With the flag set but no argument list, the text is written as it stands, since there is
    // nothing to fill %s from.
    EXPECT_EQ(writeText(handle_, log_, 1, "", "%s without a list", svc::kWriteTextIsFormat, 0, nullptr), 0u);
    auto texts = LogTexts("BootstrapLdr");
    EXPECT_THAT(texts, ElementsAre("as %s it %d", "as asked it 5", "always formatted, 007", "%s without a list"));
}

TEST_F(ServicesComponentTest, EventLogHandlesAreCheckedAndTheLastStatusKept) {
    if (freshprocess::RanElsewhere()) return;
    auto uninstall = Entry<svc::EventLogUninstallFn>(15);
    auto lastError = Entry<svc::EventLogGetLastErrorFn>(20);
    LONG other = 0;
    // Starts at a value no call here should give, so an answer that was not written would show.
    uint32_t last = 99;

    EXPECT_EQ(scmEventLogOpen(handle_, "Unknown", &other, 2), kSourceNotInstalled);
    EXPECT_EQ(other, 0);
    // The call succeeds itself and delivers the status of the failed open through its argument.
    EXPECT_EQ(lastError(handle_, &last), 0u);
    EXPECT_EQ(last, kSourceNotInstalled);
    EXPECT_EQ(scmEventLogOpen(handle_ + 50, "BootstrapLdr", &other, 2), kBadHandle);
    EXPECT_EQ(scmEventLogInstall(handle_ + 50, "Other", 0, 0, 1), kBadHandle);
    EXPECT_EQ(scmEventLogInstall(handle_, "", 0, 0, 1), kBadArgument);
    EXPECT_EQ(scmEventLogWriteTextV(handle_, log_ + 50, 1, "", "to nowhere", 0, 0), kBadHandle);
    // The refused write must leave no record, neither under the open source nor under "-".
    EXPECT_EQ(CountLogTexts("-", "to nowhere") + CountLogTexts("BootstrapLdr", "to nowhere"), 0u);

    LONG second = 0;
    ASSERT_EQ(scmEventLogOpen(handle_, "BootstrapLdr", &second, 2), 0u);
    // Opening one source twice gives two separate handles, so closing the second leaves log_
    // usable.
    EXPECT_NE(second, log_);
    // Close takes the address of the handle and sets it to zero on success.
    EXPECT_EQ(scmEventLogClose(handle_, &second), 0u);
    EXPECT_EQ(second, 0);
    LONG closed = log_ + 1;
    EXPECT_EQ(scmEventLogClose(handle_, &closed), kBadHandle);

    // A source can be uninstalled while log_ is still open on it. After that, a second uninstall
    // and a new open both find it missing.
    EXPECT_EQ(uninstall(handle_, "BootstrapLdr"), 0u);
    EXPECT_EQ(uninstall(handle_, "BootstrapLdr"), kSourceNotInstalled);
    EXPECT_EQ(scmEventLogOpen(handle_, "BootstrapLdr", &other, 2), kSourceNotInstalled);
    EXPECT_EQ(lastError(handle_, &last), 0u);
    EXPECT_EQ(last, kSourceNotInstalled);

    // Stopping a handle closes the logs opened under it.
    LONG keep = -2;
    // A second handle is needed because the write must fail on account of the log. With the
    // stopped handle it would be refused for the handle itself.
    ASSERT_EQ(scmStart(&keep, 0), 0u);
    const LONG stoppedLog = log_;
    ASSERT_EQ(scmStop(&handle_, 0), 0u);
    EXPECT_EQ(scmEventLogWriteTextV(keep, stoppedLog, 1, "", "after stop", 0, 0), kBadHandle);
}

TEST_F(ServicesComponentTest, RuleInfoAndTextsAreHandedOutAndTakenBack) {
    if (freshprocess::RanElsewhere()) return;
    auto queryInfo = Entry<svc::VerQueryInfoFn>(12);
    auto freeInfo = Entry<svc::FreeVerQueryInfoFn>(1);
    char* info = nullptr;
    ASSERT_EQ(queryInfo(handle_, " lib:///*.dll ; PLATFORM=w3;Type = UPI ;version=3.00..3.ff", &info), 0u);
    // The rule comes back in one normal form: blanks gone and field names in lower case, with the
    // values and the order of the fields kept.
    EXPECT_STREQ(info, "lib:///*.dll;platform=w3;type=UPI;version=3.00..3.ff");
    EXPECT_EQ(freeInfo(handle_, info), 0u);
    EXPECT_EQ(queryInfo(handle_, "no locator=1", &info), kBadRule);

    // Only a text the services handed out is freed, and only once.
    char foreign[] = "not theirs";
    // The text lives on the stack, so it must be recognised as foreign by its address and left
    // alone, not passed to a deallocator.
    EXPECT_EQ(scmFreeASCIIZ(handle_, foreign), kBadArgument);
    EXPECT_STREQ(foreign, "not theirs");
    LPSTR value = nullptr;
    ASSERT_EQ(scmVerQueryValue(handle_, "lib:///*.dll;type=UPI", "type", &value), 0u);
    EXPECT_EQ(scmFreeASCIIZ(handle_, value), 0u);
    // The pointer is only passed on, not read. The services must know that this text has already
    // been taken back.
    EXPECT_EQ(scmFreeASCIIZ(handle_, value), kBadArgument);
    EXPECT_EQ(scmFreeASCIIZ(handle_, nullptr), kBadArgument);
}

TEST_F(ServicesComponentTest, VersionEntriesAnswerFromTheRegistry) {
    if (freshprocess::RanElsewhere()) return;
    const std::string utility = AddComponent(loadertest::kUtilityDouble, "libutility.so");
    // Only libutility.so is added as a component here; libother.so is just a registry line, which
    // is enough for a version query by name.
    WriteRegistry({utility + ";UPI;3.20;w3", "libother.so;ENG;1.10;w3"});
    auto byRule = Entry<svc::GetFileVerByCompIdFn>(2);
    auto byHandle = Entry<svc::GetFileVerByHandleFn>(3);
    auto byName = Entry<svc::GetFileVerByNameFn>(4);
    auto sizeByRule = Entry<svc::GetFileVerSizeByCompIdFn>(5);
    auto sizeByHandle = Entry<svc::GetFileVerSizeByHandleFn>(6);
    auto sizeByName = Entry<svc::GetFileVerSizeByNameFn>(7);
    char buffer[16] = {};
    uint32_t size = 0;

    EXPECT_EQ(sizeByName(handle_, "libutility.so", &size), 0u);
    // "3.20" has four characters and the size includes the closing NUL.
    EXPECT_EQ(size, 5u);
    // The folder part is cut off, backslashes included, and the last part is looked up in the
    // registry.
    EXPECT_EQ(byName(handle_, "C:\\engine\\libother.so", sizeof buffer, buffer), 0u);
    EXPECT_STREQ(buffer, "1.10");
    EXPECT_EQ(byName(handle_, "libnone.so", sizeof buffer, buffer), kNoSuchComponent);

    EXPECT_EQ(sizeByRule(handle_, "lib:///*.dll;type=UPI;version=3.00..3.ff", &size), 0u);
    EXPECT_EQ(size, 5u);
    // Four bytes would hold the digits but not the NUL, so the call is refused; five is the
    // smallest size that works.
    EXPECT_EQ(byRule(handle_, "lib:///*.dll;type=UPI;version=3.00..3.ff", 4, buffer), kBufferTooSmall);
    EXPECT_EQ(byRule(handle_, "lib:///*.dll;type=UPI;version=3.00..3.ff", 5, buffer), 0u);
    EXPECT_STREQ(buffer, "3.20");

    // The lookup by handle needs a library that is really loaded, which is then traced back to its
    // registry line.
    HMODULE module = LoadLibraryA(ComponentPath(utility).c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(sizeByHandle(handle_, module, &size), 0u);
    EXPECT_EQ(byHandle(handle_, module, sizeof buffer, buffer), 0u);
    EXPECT_STREQ(buffer, "3.20");
    int notAModule = 0;
    // The address of a local variable belongs to no loaded component, and must give a status
    // rather than a crash.
    EXPECT_EQ(byHandle(handle_, &notAModule, sizeof buffer, buffer), kNoSuchComponent);
    FreeLibrary(module);

    EXPECT_EQ(sizeByName(handle_ + 9, "libutility.so", &size), kBadHandle);
}

TEST_F(ServicesComponentTest, TwoThreadsShareHandlesAndTheLogSafely) {
    if (freshprocess::RanElsewhere()) return;
    auto start = Entry<svc::StartFn>(10);
    auto stop = Entry<svc::StopFn>(11);
    auto write = Entry<svc::EventLogWriteFn>(19);
    constexpr int kRounds = 300;
    // Each thread appends only to its own vector, so these need no lock. The main thread reads
    // them after both joins.
    std::vector<int32_t> seen[2];
    auto work = [&](int which) {
        for (int round = 0; round < kRounds; ++round) {
            int32_t handle = -2;
            // A failed assertion returns from the lambda only, ending that thread's work while the
            // other goes on.
            ASSERT_EQ(start(&handle, 0), 0u);
            seen[which].push_back(handle);
            std::string text = "thread " + std::to_string(which) + " round " + std::to_string(round);
            // log_ was opened under the fixture's handle, yet it is written through the thread's
            // own handle, so a log can be used with any started handle.
            ASSERT_EQ(write(handle, log_, 1, "", text.c_str(), 0, 0, nullptr), 0u);
            // Half the handles are stopped along the way, so later starts could reuse a number.
            // The count of distinct handles, 600 when all is well, shows that none is.
            if (round % 2 == 0) {
                ASSERT_EQ(stop(&handle, 0), 0u);
            }
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();

    std::set<int32_t> distinct(seen[0].begin(), seen[0].end());
    distinct.insert(seen[1].begin(), seen[1].end());
    EXPECT_EQ(distinct.size(), seen[0].size() + seen[1].size()) << "a handle was given out twice";
    // Two threads of 300 rounds must leave 600 records. Writes that ran into each other would
    // merge or split lines and change the count.
    EXPECT_EQ(LogTexts("BootstrapLdr").size(), 2u * kRounds);
    for (const auto& record : LogRecords()) {
        EXPECT_FALSE(record.source.empty());
    }
}

}  // namespace
