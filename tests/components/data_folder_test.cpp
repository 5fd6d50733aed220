// The engine's data folder is the user's own: never a shared fallback, made private, its files
// never written through a link another user could plant, its state replaced whole under a lock
// and its event log kept to a bounded size.
#include "data_folder.h"
#include "engine_state.h"
#include "settings.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kstr::engine::kDataFolderUnusable;

// The mask keeps the set-id and sticky bits along with the permissions, so a comparison with 0700
// also rules those out. stat follows links, so for a link this gives the target's mode.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Sorted because a directory is listed in no fixed order. Hidden names are included, so a leftover
// temporary or lock file shows up in the comparisons.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A relative XDG_DATA_HOME does not count and HOME is missing, which leaves the password entry of
// the effective user as the source of the path.
TEST(DataFolderSetting, WithoutHomeItIsThePasswordEntrysHomeNeverASharedFolder) {
    testenv::ScopedEnv data("KSTR_DATA_DIR", nullptr);
    testenv::ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
    testenv::ScopedEnv home("HOME", nullptr);
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(kstr::DataDir(), std::string(entry->pw_dir) + "/.local/share/kestrine");
}

class DataFolder : public ::testing::Test {
protected:
    // Two levels below the temporary root, and neither level exists at first, so a test can see
    // what gets made or put something else there.
    fs::path Folder() const { return root_ / "share" / "kestrine"; }
    testenv::TempDir root_;
    // Its initialiser calls Folder(), which reads root_, so it must stay declared after root_.
    testenv::ScopedEnv data_{"KSTR_DATA_DIR", Folder().string()};
};

TEST_F(DataFolder, IsMadePrivateToTheUser) {
    fs::path folder;
    ASSERT_EQ(kstr::engine::TryPrepareDataFolder(folder), 0);
    EXPECT_EQ(folder, Folder());
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(Folder().parent_path()), 0700u) << "the folders made for it as well";
}

TEST_F(DataFolder, AFolderOfAnotherUserOrNoFolderIsRefused) {
    fs::create_directories(Folder().parent_path());
    testenv::WriteFile(Folder(), "a file where the folder should be\n");
    fs::path folder;
    EXPECT_EQ(kstr::engine::TryPrepareDataFolder(folder), kDataFolderUnusable);
    fs::remove(Folder());

    // The skip leaves the test here, so the check above still counts for every user and only the
    // rest needs root.
    if (geteuid() != 0) GTEST_SKIP() << "giving the folder to another user needs root";
    fs::create_directories(Folder());
    ASSERT_EQ(::chown(Folder().c_str(), 65534, 65534), 0);
    EXPECT_EQ(kstr::engine::TryPrepareDataFolder(folder), kDataFolderUnusable);
    // The same refusal comes out in three forms: a status from TryPrepareDataFolder, an exception
    // from LoadEngineState and false from SaveEngineState.
    EXPECT_THROW(kstr::engine::LoadEngineState(), kstr::engine::DataFolderError);
    EXPECT_FALSE(kstr::engine::SaveEngineState({}));
}

// A link in the folder's place leads nowhere, even to a folder of the user's own that would pass
// every other check, and so does a folder that others may write into; "folder/" is the folder.
TEST_F(DataFolder, ALinkInItsPlaceOrAFolderOthersMayWriteIsRefused) {
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    fs::create_directories(Folder().parent_path());
    fs::create_directory_symlink(elsewhere, Folder());
    fs::path folder;
    // A path ending in a slash makes the system follow a link in last place, so a check on the
    // text as given would see the good folder behind it. The spellings with slashes must be
    // refused like the plain one.
    for (const std::string& setting : {Folder().string(), Folder().string() + "/", Folder().string() + "//"}) {
        testenv::ScopedEnv data("KSTR_DATA_DIR", setting);
        EXPECT_EQ(kstr::engine::TryPrepareDataFolder(folder), kDataFolderUnusable) << setting;
        EXPECT_FALSE(kstr::engine::SaveEngineState({})) << setting;
    }
    // The target is still empty, so the refused saves wrote nothing through the link.
    EXPECT_EQ(FilesIn(elsewhere), std::vector<std::string>{});

    // Removes the link only; its target stays.
    fs::remove(Folder());
    fs::create_directories(Folder());
    // Write permission for the group, for others, and for both: either one alone is enough to
    // refuse the folder.
    for (mode_t mode : {0770, 0702, 0777}) {
        ::chmod(Folder().c_str(), mode);
        EXPECT_EQ(kstr::engine::TryPrepareDataFolder(folder), kDataFolderUnusable) << std::oct << mode;
    }
    ::chmod(Folder().c_str(), 0755);
    testenv::ScopedEnv slashed("KSTR_DATA_DIR", Folder().string() + "/");
    EXPECT_EQ(kstr::engine::TryPrepareDataFolder(folder), 0) << "a folder others may only read is the user's";
}

TEST_F(DataFolder, PlantedLinksGetNothingOutsideWritten) {
    fs::create_directories(Folder());
    const fs::path outside = root_ / "outside";
    fs::create_directories(outside);
    // The outside files say server=yes, so reading through a link would show as a running server
    // and writing through one as changed text.
    for (const char* name : {"engine.ini", "engine.ini.tmp", "events.log"}) {
        testenv::WriteFile(outside / name, "server=yes\n");
        fs::create_symlink(outside / name, Folder() / name);
    }

    EXPECT_FALSE(kstr::engine::LoadEngineState().serverRunning) << "a linked engine.ini is not read";
    // The change starts from the default state, not from the linked file, which is why the file
    // below reads server=no next to the new workstation=running.
    EXPECT_EQ(kstr::engine::ChangeEngineState([](kstr::engine::EngineState& state) {
                  state.workstation = kstr::engine::Workstation::Running;
                  return true;
              }),
              0);
    // The log is treated differently from engine.ini: a link there makes the append fail and is
    // not replaced.
    EXPECT_FALSE(kstr::engine::AppendToBoundedFile(Folder() / "events.log", "record\n", 1024));

    for (const char* name : {"engine.ini", "engine.ini.tmp", "events.log"})
        EXPECT_EQ(testenv::ReadFile(outside / name), "server=yes\n") << name;
    // Checked before the file is read, since reading would follow a link and could not tell the
    // two apart.
    EXPECT_FALSE(fs::is_symlink(Folder() / "engine.ini")) << "the link itself was replaced";
    EXPECT_EQ(testenv::ReadFile(Folder() / "engine.ini"), "server=no\nworkstation=running\n");
    EXPECT_EQ(ModeOf(Folder() / "engine.ini"), 0600u);
    // The last two names are the planted ones, so the change added no name of its own.
    EXPECT_EQ(FilesIn(Folder()), (std::vector<std::string>{"engine.ini", "engine.ini.tmp", "events.log"}))
        << "no temporary file left behind";
}

TEST_F(DataFolder, EventLogKeepsOneOlderCopyAndABoundedSize) {
    fs::create_directories(Folder());
    const fs::path log = Folder() / "events.log";
    // Each record is 41 bytes with its newline, so at most 24 (984 bytes) fit into 1000. The
    // hundred records take 4100 bytes, more than the log and one older copy can hold, so the
    // oldest must be dropped.
    for (int i = 0; i < 100; ++i) {
        char line[64];
        std::snprintf(line, sizeof(line), "record %03d of a bounded log, forty bytes\n", i);
        ASSERT_TRUE(kstr::engine::AppendToBoundedFile(log, line, 1000));
    }
    EXPECT_LE(fs::file_size(log), 1000u);
    EXPECT_LE(fs::file_size(Folder() / "events.log.1"), 1000u);
    EXPECT_EQ(FilesIn(Folder()), (std::vector<std::string>{"events.log", "events.log.1"}));
    const std::string last = testenv::ReadFile(log);
    EXPECT_NE(last.find("record 099"), std::string::npos);
    const std::string older = testenv::ReadFile(Folder() / "events.log.1");
    // The older copy ends with a whole record. An empty copy would fail here too, because substr
    // throws for a position beyond the end.
    EXPECT_EQ(older.substr(older.size() - 1), "\n");
    EXPECT_EQ(ModeOf(log), 0600u);
}

TEST_F(DataFolder, ProcessesChangingTheStateAtOnceLoseNoChange) {
    // Gives all processes the same starting file, with the server off and the workstation
    // Installed.
    ASSERT_TRUE(kstr::engine::SaveEngineState({}));
    // Each process flips the server flag a number of times; an even total leaves it as it was
    // only when no change was lost (a lost one is a flip that did not happen).
    constexpr int kProcesses = 6;
    // Six processes with 25 flips each make the 150.
    constexpr int kFlips = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < kFlips; ++i) {
                // Reading, flipping and writing have to be one locked step. With a separate load
                // and save, two processes could both read "no" and both write "yes", and one flip
                // would be lost.
                failed += kstr::engine::ChangeEngineState([](kstr::engine::EngineState& state) {
                    state.serverRunning = !state.serverRunning;
                    if (state.workstation == kstr::engine::Workstation::Installed)
                        state.workstation = kstr::engine::Workstation::Absent;
                    else
                        state.workstation = kstr::engine::Workstation::Installed;
                    return true;
                }) != 0;
            }
            // Ends the child here, so it never runs the rest of the test or flushes output buffers
            // copied from the parent. The count is at most 25, which fits an exit status.
            _exit(failed);
        }
        children.push_back(pid);
    }
    // All children must have ended before the state is read, or a flip could still be under way.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 150 flips: even, so both fields are back where they began.
    const auto state = kstr::engine::LoadEngineState();
    EXPECT_FALSE(state.serverRunning);
    EXPECT_EQ(state.workstation, kstr::engine::Workstation::Installed);
    // The locking leaves no file of its own in the folder.
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"engine.ini"});
}

}  // namespace
