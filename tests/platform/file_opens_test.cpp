#include <talwin/file_opens.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
