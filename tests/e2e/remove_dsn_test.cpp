// Removing a data source through unixODBC's SQLConfigDataSource.
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <ostream>
#include <odbcinst.h>
#include <string>
#include <vector>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

// Removes stored data sources through unixODBC and checks what is left of odbc.ini. The first
// suite runs its cases against the user file and the system file, with a ScriptedFrontEnd that
// answers the replication question and records the boxes shown; an answer is queued before the
// removal that asks for it. The second suite varies how the section's header is written and takes
// unixODBC's own section list, read before the removal, as the measure of what should remain.
constexpr const char* kWarning =
    "This data source is used by the Kestrine replication process. If you remove it, the "
    "replication process will not function properly. Do you want to continue?";

// Pairs a removal request with the file it has to act on, so that one test body serves both;
// system picks the file in Ini().
struct Scope {
    const char* name;
    WORD removeRequest;
    bool system;
};

void PrintTo(const Scope& value, std::ostream* out) { *out << value.name; }

class RemoveDsn : public ::testing::TestWithParam<Scope> {
protected:
    std::filesystem::path Ini() const { return GetParam().system ? sandbox.SystemIni() : sandbox.UserIni(); }
    // Keep is the bystander that shows whether more than Replicated was removed. The mark goes in
    // as given: the tests use YES and yes, which both lead to the question, and No, which does
    // not.
    void Store(const std::string& replication) {
        testenv::WriteFile(Ini(), "[Keep]\nDriver=x\n\n[Replicated]\nDriver=" + std::string(odbcenv::kDriver) +
                                      "\nDBQ=DEMODATA\nReplicationSystem=" + replication + "\n");
    }
    // With a null window there is nobody to ask, and the removal goes ahead even where
    // ReplicationSystem is YES.
    BOOL Remove(HWND window, const std::string& name) {
        std::string attributes = Attributes({"DSN=" + name});
        return SQLConfigDataSource(window, GetParam().removeRequest, odbcenv::kDriver, attributes.c_str());
    }

    OdbcSandbox sandbox;
};

TEST_P(RemoveDsn, WithoutWindowRemovesAtOnce) {
    Store("YES");
    // No answer is queued: the front end is here only to record a box, should one be shown without
    // a window.
    talwin::ScriptedFrontEnd frontEnd;
    EXPECT_TRUE(Remove(nullptr, "Replicated"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Keep"));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
}

TEST_P(RemoveDsn, ReplicationWarningNoKeepsTheSection) {
    Store("YES");
    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDNO);
    // A user's No is not an error: the call still returns TRUE, and only the section tells that
    // nothing was removed.
    EXPECT_TRUE(Remove(frontEnd.ParentWindow(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Replicated"));

    auto boxes = frontEnd.MessageBoxes();
    // Has to be an ASSERT, since boxes[0] below needs an element to exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kWarning);
    EXPECT_EQ(boxes[0].caption, "Kestrine ODBC Engine DSN Setup");
    EXPECT_EQ(boxes[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].owner, frontEnd.ParentWindow());
    EXPECT_TRUE(frontEnd.Failures().empty());
}

TEST_P(RemoveDsn, ReplicationWarningYesRemoves) {
    Store("yes");
    talwin::ScriptedFrontEnd frontEnd;
    frontEnd.AnswerMessageBox(IDYES);
    EXPECT_TRUE(Remove(frontEnd.ParentWindow(), "Replicated"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Keep"));
    EXPECT_EQ(frontEnd.MessageBoxes().size(), 1u);
    EXPECT_TRUE(frontEnd.Failures().empty());
}

TEST_P(RemoveDsn, NoReplicationMarkRemovesWithoutAsking) {
    Store("No");
    talwin::ScriptedFrontEnd frontEnd;
    EXPECT_TRUE(Remove(frontEnd.ParentWindow(), "Replicated"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
}

TEST_P(RemoveDsn, UnknownNameTouchesNothing) {
    Store("No");
    talwin::ScriptedFrontEnd frontEnd;
    // The result is deliberately left out of the test, which is about the file and the boxes
    // alone.
    Remove(frontEnd.ParentWindow(), "Nobody");
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Replicated"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Keep"));
}

INSTANTIATE_TEST_SUITE_P(Scopes, RemoveDsn,
                         ::testing::Values(Scope{"User", ODBC_REMOVE_DSN, false},
                                           Scope{"System", ODBC_REMOVE_SYS_DSN, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The library looks for the section to remove in the file itself before it asks unixODBC, whose
// every read parses the whole file: whatever header unixODBC takes for the name, the section goes
// (the first of two, as unixODBC removes), and a file that names it in no header is left as it
// was, not rewritten (a rewrite by unixODBC drops the file's comments).
struct SpelledSection {
    const char* label;
    std::string file;
    int headers;  // how many of its headers unixODBC takes for "Target"; -1: as unixODBC reads it
};

void PrintTo(const SpelledSection& value, std::ostream* out) { *out << value.label; }

// The section names of a file, as unixODBC lists them.
std::vector<std::string> InstallersSections(const std::filesystem::path& file) {
    std::vector<char> names(1 << 16, '\0');
    const int length = SQLGetPrivateProfileString(nullptr, nullptr, "", names.data(), static_cast<int>(names.size()),
                                                  file.c_str());
    std::vector<std::string> listed;
    // The buffer holds names that each end in a zero, with an empty one after the last: for
    // "Keep", "Target" the pointer moves on by 5, then by 7, and stops. A length of zero or less
    // skips the loop, and back() is the name just added.
    for (const char* name = names.data(); length > 0 && *name != '\0'; name += listed.back().size() + 1)
        listed.emplace_back(name);
    return listed;
}

int TargetsListed(const std::vector<std::string>& sections) {
    int count = 0;
    // Case is ignored, so that [tARGET] and [TARGET] count as well.
    for (const auto& name : sections) count += strcasecmp(name.c_str(), "Target") == 0 ? 1 : 0;
    return count;
}

class RemoveSpelledSection : public ::testing::TestWithParam<SpelledSection> {};

TEST_P(RemoveSpelledSection, GoesWhereUnixOdbcSeesItAndNothingIsRewrittenWhereItDoesNot) {
    OdbcSandbox sandbox;
    const std::string before = "[Keep]\nDriver=x\n\n" + GetParam().file;
    testenv::WriteFile(sandbox.UserIni(), before);
    std::vector<std::string> expected = InstallersSections(sandbox.UserIni());
    const int headers = TargetsListed(expected);
    if (GetParam().headers >= 0) {
        ASSERT_EQ(headers, GetParam().headers) << "the fixture itself";
    }
    // Only the first match is dropped: for ListedTwice the list Keep, Target, Middle, TARGET
    // becomes Keep, Middle, TARGET. The break is also needed because erase invalidates the
    // iterator.
    for (auto name = expected.begin(); name != expected.end(); ++name) {
        if (strcasecmp(name->c_str(), "Target") == 0) {
            expected.erase(name);
            break;
        }
    }
    struct stat first {};
    ASSERT_EQ(stat(sandbox.UserIni().c_str(), &first), 0);

    const std::string attributes = Attributes({"DSN=Target"});
    // TRUE is expected in the rows without a matching header too: removing a name that is not
    // there succeeds.
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, odbcenv::kDriver, attributes.c_str()));

    EXPECT_EQ(InstallersSections(sandbox.UserIni()), expected);
    if (headers == 0) {
        struct stat second {};
        ASSERT_EQ(stat(sandbox.UserIni().c_str(), &second), 0);
        EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), before);
        // The same bytes in a new file put in the old one's place would pass the comparison above;
        // the inode number gives that away.
        EXPECT_EQ(second.st_ino, first.st_ino) << "the file was replaced";
    }
}

// The rows with -1 hinge on how unixODBC splits a long line into pieces of 999 bytes. In the
// second, "Description=" and 990 letters put [Target] at offset 1002, so the piece that starts at
// 999 reads "aaa[Target]". The test takes unixODBC's list for the answer there instead of a fixed
// count.
INSTANTIATE_TEST_SUITE_P(
    Spellings, RemoveSpelledSection,
    ::testing::Values(SpelledSection{"AsStored", "[Target]\nDBQ=DEMODATA\n\n[Last]\nDriver=y\n", 1},
                      SpelledSection{"OtherCase", "[tARGET]\nDBQ=DEMODATA\n\n[Last]\nDriver=y\n", 1},
                      SpelledSection{"BlanksAround", "  [Target]  \nDBQ=DEMODATA\n\n[Last]\nDriver=y\n", 1},
                      SpelledSection{"BlanksInside", "[ Target ]\nDBQ=DEMODATA\n\n[Last]\nDriver=y\n", 1},
                      SpelledSection{"WindowsLineEnds", "[Target]\r\nDBQ=DEMODATA\r\n\r\n[Last]\r\nDriver=y\r\n", 1},
                      SpelledSection{"ListedTwice", "[Target]\nDBQ=A\n\n[Middle]\nDriver=z\n\n[TARGET]\nDBQ=B\n", 2},
                      SpelledSection{"LastLineWithoutEnd", "[Other]\nDriver=z\n\n[Target]", 1},
                      SpelledSection{"AfterALongLine",
                                     "[Other]\nDescription=" + std::string(1200, 'a') + "\n[Target]\nDBQ=DEMODATA\n", -1},
                      SpelledSection{"AfterALongLineThatEndsLikeAHeader",
                                     "[Other]\nDescription=" + std::string(990, 'a') + "[Target]\nDBQ=DEMODATA\n", -1},
                      SpelledSection{"Absent", "[Other]\nDriver=z\n\n", 0},
                      SpelledSection{"LongerName", "[Targets]\nDriver=z\n\n[My Target]\nDriver=z\n\n", 0},
                      SpelledSection{"OnlyInAValue", "[Other]\nDescription=Target\n\n", 0},
                      SpelledSection{"InAComment", "; [Target] was removed\n[Other]\nDriver=z\n\n", 0}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
