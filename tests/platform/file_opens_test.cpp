#include <talwin/file_opens.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Open(const fs::path& path, std::ios::openmode mode = std::ios::in) {
    std::fstream stream(path, mode);
}

struct OpensCase {
    const char* name;
    std::vector<int> opened;  // what the work opens, by index, in this order
    std::vector<int> expected;
};

// The installer's three ways of reading: the user's file, the system's, and both in turn; and
// a second open of a file already seen, which changes nothing.
class FilesOpened : public testing::TestWithParam<OpensCase> {};

TEST_P(FilesOpened, AreReportedInTheOrderOfTheirFirstOpen) {
    testenv::TempDir dir;
    const std::vector<std::string> files{(dir / "user.ini").string(), (dir / "system.ini").string()};
    for (const std::string& file : files) testenv::WriteFile(file, "[Section]\n");

    auto opened = talwin::FilesOpenedDuring(files, [&] {
        for (int index : GetParam().opened) Open(files[index]);
    });
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilesOpened,
                         testing::Values(OpensCase{"none", {}, {}}, OpensCase{"first", {0}, {0}},
                                         OpensCase{"second", {1}, {1}},
                                         OpensCase{"both_in_turn", {0, 1}, {0, 1}},
                                         OpensCase{"again", {1, 1, 0, 1}, {1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file counts once it is made (the installer creates the user's file when it reads it);
// another file of its folder does not count.
TEST(FilesOpened, MissingFileCountsWhenCreatedAndItsNeighboursDoNot) {
    testenv::TempDir dir;
    const std::vector<std::string> files{(dir / "missing.ini").string()};
    auto opened = talwin::FilesOpenedDuring(files, [&] {
        Open(dir / "other.ini", std::ios::out);
        Open(dir / "missing.ini", std::ios::app);
    });
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, std::vector<int>{0});
    EXPECT_TRUE(fs::exists(dir / "missing.ini"));
}

// Through a link the file itself is watched: opening it by its own name counts.
TEST(FilesOpened, LinkedFileIsWatchedItself) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "target.ini", "");
    fs::create_symlink(dir / "target.ini", dir / "link.ini");
    const std::vector<std::string> files{(dir / "link.ini").string()};
    auto opened = talwin::FilesOpenedDuring(files, [&] { Open(dir / "target.ini"); });
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, std::vector<int>{0});
}

// Another process may put a new file in the place of the watched one (a rename) just before the
// open: the open still counts.
TEST(FilesOpened, FileReplacedByARenameStillCounts) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "odbc.ini", "[Old]\n");
    const std::vector<std::string> files{(dir / "odbc.ini").string()};
    auto opened = talwin::FilesOpenedDuring(files, [&] {
        testenv::WriteFile(dir / "new.ini", "[New]\n");
        fs::rename(dir / "new.ini", dir / "odbc.ini");
        Open(dir / "odbc.ini");
    });
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, std::vector<int>{0});
}

TEST(FilesOpened, UnwatchableFolderGivesNoAnswer) {
    testenv::TempDir dir;
    const std::vector<std::string> files{(dir / "no-such-folder" / "odbc.ini").string()};
    bool ran = false;
    auto opened = talwin::FilesOpenedDuring(files, [&] { ran = true; });
    EXPECT_FALSE(opened.has_value());
    EXPECT_FALSE(ran) << "the work is not done when its opens cannot be watched";
}

// Both watchers, for what they have in common.
using Watcher = std::optional<std::vector<int>> (*)(std::span<const std::string>, const std::function<void()>&);
struct WatcherCase {
    const char* name;
    Watcher watch;
};
void PrintTo(const WatcherCase& value, std::ostream* out) { *out << value.name; }
class EitherWatcher : public testing::TestWithParam<WatcherCase> {};

// A link to a file not made yet (ODBCINI naming a link whose target is missing): the open
// through the link makes the target, and that counts as the file's.
TEST_P(EitherWatcher, LinkToAFileNotYetMadeCountsWhenTheOpenMakesIt) {
    testenv::TempDir dir;
    fs::create_directory(dir / "elsewhere");
    fs::create_symlink("elsewhere/odbc.ini", dir / "link.ini");
    const std::vector<std::string> files{(dir / "link.ini").string()};
    auto opened = GetParam().watch(files, [&] { Open(dir / "link.ini", std::ios::app); });
    ASSERT_TRUE(opened.has_value()) << "fanotify refused here";
    EXPECT_EQ(*opened, std::vector<int>{0});
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "odbc.ini"));
}

INSTANTIATE_TEST_SUITE_P(Watchers, EitherWatcher,
                         testing::Values(WatcherCase{"any_process", &talwin::FilesOpenedDuring},
                                         WatcherCase{"this_process", &talwin::FilesThisProcessOpenedDuring}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another process opening the files while the work runs is not counted, whichever user this
// process runs as: a privileged listener is told every opener, an unprivileged one only its own.
// Exit status of the child that checks it: 0 when right, 77 when fanotify is refused here.
int OwnOpensOnly(const std::vector<std::string>& files) {
    auto opened = talwin::FilesThisProcessOpenedDuring(files, [&] {
        const pid_t other = fork();
        if (other == 0) {
            for (const std::string& file : files) Open(file);
            _exit(0);
        }
        waitpid(other, nullptr, 0);
        Open(files[1]);
    });
    if (!opened) return 77;
    return *opened == std::vector<int>{1} ? 0 : 1;
}

TEST(FilesThisProcessOpened, AreOnlyItsOwnAsRootAndAsAnOrdinaryUser) {
    testenv::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::vector<std::string> files{(dir / "user.ini").string(), (dir / "system.ini").string()};
    for (const std::string& file : files) {
        testenv::WriteFile(file, "[Section]\n");
        fs::permissions(file, fs::perms::all);
    }
    for (const bool ordinary : {false, true}) {
        SCOPED_TRACE(ordinary ? "as an ordinary user" : "as this test's user");
        if (ordinary && geteuid() != 0) continue;
        const pid_t child = fork();
        if (child == 0) {
            // A user id nobody else has: no privilege, no file of its own.
            if (ordinary && (setgroups(0, nullptr) != 0 || setresgid(54321, 54321, 54321) != 0 ||
                             setresuid(54321, 54321, 54321) != 0))
                _exit(2);
            _exit(OwnOpensOnly(files));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "fanotify is refused here";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
