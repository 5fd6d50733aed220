// Processes that add, configure and remove data sources through the library at the same time:
// unixODBC's installer rewrites the whole odbc.ini for each call without a lock, so without the
// library's own lock they lose each other's data sources and sections nobody touched.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

constexpr int kWriters = 8;
constexpr int kAddsEach = 50;
constexpr const char* kKeep =
    "[Keep]\nDriver=Other Tool\nDescription=Not ours\nServer=db.example\nPort=5432\n\n";

std::string WriterName(int writer, int index) {
    return "Writer " + std::to_string(writer) + "-" + std::to_string(index);
}

// Runs `work` in a process of its own; its exit status is the number of requests that failed.
pid_t Spawn(const std::function<int()>& work) {
    pid_t pid = fork();
    if (pid == 0) _exit(work());
    return pid;
}

int Request(WORD request, const std::vector<std::string>& pairs) {
    const std::string attributes = Attributes(pairs);
    return SQLConfigDataSource(nullptr, request, odbcenv::kDriver, attributes.c_str()) ? 0 : 1;
}

TEST(ConcurrentWriters, EveryDataSourceAndEveryOtherSectionIsKept) {
    OdbcSandbox sandbox;
    std::string stored = kKeep;
    stored += "[Conf]\nDriver=Kestrine ODBC Engine Interface\nDescription=v\nDBQ=DEMODATA\n\n";
    for (int i = 0; i < kAddsEach; ++i)
        stored += "[Gone " + std::to_string(i) + "]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\n\n";
    testenv::WriteFile(sandbox.UserIni(), stored);

    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        children.push_back(Spawn([writer] {
            int failed = 0;
            for (int i = 0; i < kAddsEach; ++i)
                failed += Request(ODBC_ADD_DSN, {"DSN=" + WriterName(writer, i), "DBQ=DEMODATA"});
            return failed;
        }));
    }
    children.push_back(Spawn([] {
        int failed = 0;
        for (int i = 0; i < kAddsEach; ++i) failed += Request(ODBC_REMOVE_DSN, {"DSN=Gone " + std::to_string(i)});
        return failed;
    }));
    children.push_back(Spawn([] {
        int failed = 0;
        for (int i = 0; i < kAddsEach; ++i)
            failed += Request(ODBC_CONFIG_DSN, {"DSN=Conf", "Description=v" + std::to_string(i)});
        return failed;
    }));
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "requests of process " << child << " failed";
    }

    const std::string after = testenv::ReadFile(sandbox.UserIni());
    EXPECT_EQ(after.rfind(kKeep, 0), 0u) << "an unrelated section stays byte for byte:\n" << after.substr(0, 400);
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kAddsEach; ++i) {
            auto section = OdbcSandbox::ReadSection(sandbox.UserIni(), WriterName(writer, i));
            ASSERT_TRUE(section) << WriterName(writer, i) << " was lost";
            EXPECT_EQ((*section)["DBQ"], "DEMODATA");
        }
    }
    for (int i = 0; i < kAddsEach; ++i)
        EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.UserIni(), "Gone " + std::to_string(i)));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Conf"))["Description"], "v" + std::to_string(kAddsEach - 1));

    // The lock is taken on odbc.ini itself: nothing is left beside it.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.UserIni().parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{".odbc.ini"});
}

}  // namespace
