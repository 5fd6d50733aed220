// The engine's data folder seen through requests of the library: links planted in it get
// nothing outside written, one that cannot be made says so, and many processes making their
// first add on a fresh one all succeed.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

// No parent window is passed, so the data source is stored without a dialog. The result is handed
// back unchecked, because the link test ignores it and the fresh-folder test counts it.
BOOL Add(const std::string& name) {
    const std::string attributes = Attributes({"DSN=" + name, "DBQ=DEMODATA"});
    return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str());
}

TEST(DataFolderLinks, NothingOutsideTheFolderIsWritten) {
    OdbcSandbox sandbox("");
    // The folder is emptied first, so the four links are all it holds when the request starts.
    fs::remove_all(sandbox.DataDir());
    fs::create_directories(sandbox.DataDir());
    const fs::path outside = sandbox.Root() / "outside";
    const std::vector<std::string> planted{"engine.ini", "engine.ini.tmp", "events.log", "catalogue.db"};
    for (const auto& name : planted) {
        testenv::WriteFile(outside / name, "belongs to someone else\n");
        fs::create_symlink(outside / name, sandbox.DataDir() / name);
    }

    // The result of the add is left open here. What counts is what happened behind the links,
    // whether or not the request went through.
    testing::internal::CaptureStderr();
    Add("Linked");
    testing::internal::GetCapturedStderr();

    for (const auto& name : planted) EXPECT_EQ(testenv::ReadFile(outside / name), "belongs to someone else\n") << name;
    // The texts above show a write through a link. The count shows a new file made next to a
    // link's target, which would give five names instead of four.
    std::vector<std::string> outsideFiles;
    for (const auto& entry : fs::directory_iterator(outside)) outsideFiles.push_back(entry.path().filename().string());
    EXPECT_EQ(outsideFiles.size(), planted.size()) << "no file made beside them";
}

TEST(DataFolderUnusable, TheRequestSaysSo) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.Root() / "not-a-folder", "a file\n");
    // The path runs through a regular file, so no folder can be made there whatever rights the
    // user has.
    testenv::ScopedEnv data("KSTR_DATA_DIR", (sandbox.Root() / "not-a-folder" / "kestrine").string());

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Add("Demo"));
    testing::internal::GetCapturedStderr();
    const auto errors = odbcenv::InstallerErrors();
    ASSERT_FALSE(errors.empty());
    // The last error is the one examined, so others may come before it.
    EXPECT_EQ(errors.back().code, DWORD{ODBC_ERROR_REQUEST_FAILED});
    EXPECT_NE(errors.back().text.find(
                  "The engine's data folder cannot be made or written, or it is not a folder of this user's own."),
              std::string::npos)
        << errors.back().text;
}

TEST(DataFolderFresh, ProcessesMakingTheirFirstAddAtOnceAllSucceed) {
    OdbcSandbox sandbox("");
    fs::remove_all(sandbox.DataDir());  // no engine.ini: the workstation engine is started by the first add
    constexpr int kProcesses = 12;
    constexpr int kAddsEach = 6;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // A child leaves with _exit, which runs no destructors, so its copy of the sandbox is not
        // torn down while the other processes still use the folder. Its status is the number of
        // failed adds, at most 6, which fits an exit status. Names such as "Fresh 3-5" are unique,
        // so no add replaces another's data source.
        pid_t pid = fork();
        if (pid == 0) {
            testing::internal::CaptureStderr();
            int failed = 0;
            for (int i = 0; i < kAddsEach; ++i)
                failed += !Add("Fresh " + std::to_string(p) + "-" + std::to_string(i));
            _exit(failed);
        }
        children.push_back(pid);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that crashed has no exit status to read, so this is checked before its count.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "adds of process " << child << " failed";
    }
    // The whole text is compared, so a line lost, doubled or cut short by the 72 competing adds
    // would show.
    EXPECT_EQ(testenv::ReadFile(sandbox.DataDir() / "engine.ini"), "server=no\nworkstation=running\n");
    // The dot at the end of the pattern spares engine.ini itself and catches names such as
    // engine.ini.tmp.
    for (const auto& entry : fs::directory_iterator(sandbox.DataDir()))
        EXPECT_EQ(entry.path().filename().string().find("engine.ini."), std::string::npos)
            << "left behind: " << entry.path();
}

}  // namespace
