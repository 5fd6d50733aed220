// A request killed at any instant leaves odbc.ini whole: as it was before the request or as it
// is after, never between. unixODBC rewrites the file in place for each of its calls, so a kill
// in the middle of one leaves a file cut short; the library's requests therefore work on a copy
// that takes the file's place whole.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

constexpr int kStoredSections = 3000;
constexpr int kKills = 100;

std::string StoredName(int index) { return "Stored " + std::to_string(index); }

std::string StoredSections() {
    std::string text;
    for (int i = 0; i < kStoredSections; ++i)
        text += "[" + StoredName(i) + "]\nDriver=Other Tool\nDescription=Section " + std::to_string(i) +
                "\nServer=db" + std::to_string(i) + ".example\n\n";
    return text;
}

// The add's attributes, each of which the stored data source must carry when it is there.
std::vector<std::string> AddPairs(int kill) {
    return {"DSN=Killed " + std::to_string(kill), "DBQ=DEMODATA", "Description=Kill " + std::to_string(kill),
            "OpenMode=1"};
}

pid_t StartAdd(int kill) {
    pid_t pid = fork();
    if (pid == 0) {
        const std::string attributes = Attributes(AddPairs(kill));
        _exit(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()) ? 0 : 1);
    }
    return pid;
}

std::chrono::microseconds TimeOneAdd(int kill) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = StartAdd(kill);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an add that is not killed succeeds";
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

// Section headers "[<prefix><number>]", each on a line of its own.
int CountSections(const std::string& text, const std::string& prefix) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < prefix.size() + 3 || line.front() != '[' || line.back() != ']' ||
            line.compare(1, prefix.size(), prefix) != 0)
            continue;
        const std::string number = line.substr(prefix.size() + 1, line.size() - prefix.size() - 2);
        if (number.find_first_not_of("0123456789") == std::string::npos) ++count;
    }
    return count;
}

TEST(CrashSafety, AddKilledAtAnyInstantLeavesEverySectionAndAWholeDataSourceOrNone) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), StoredSections());

    // Kills are spread over a little more than the fastest of three adds took, from its first
    // instant on. A kill that comes after its add ended proves nothing: the loop goes on until
    // kKills kills have landed while their add ran.
    auto addTime = std::chrono::microseconds::max();
    for (int warmUp = 1; warmUp <= 3; ++warmUp) addTime = std::min(addTime, TimeOneAdd(-warmUp));
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> delay(0, addTime.count() * 5 / 4);

    int killedWhileRunning = 0;
    int storedWhole = 0;
    int attempts = 0;
    for (int attempt = 0; attempt < kKills * 4 && killedWhileRunning < kKills; ++attempt, ++attempts) {
        pid_t pid = StartAdd(attempt);
        const long wait = delay(random);
        const timespec pause{wait / 1000000, (wait % 1000000) * 1000};
        nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++killedWhileRunning;

        const std::string after = testenv::ReadFile(sandbox.UserIni());
        ASSERT_EQ(CountSections(after, "Stored "), kStoredSections) << "kill " << attempt << " after " << wait << " us";
        auto stored = OdbcSandbox::ReadSection(sandbox.UserIni(), "Killed " + std::to_string(attempt));
        if (stored) {
            ++storedWhole;
            EXPECT_EQ((*stored)["DBQ"], "DEMODATA") << "kill " << attempt;
            EXPECT_EQ((*stored)["Description"], "Kill " + std::to_string(attempt)) << "kill " << attempt;
            EXPECT_EQ((*stored)["OpenMode"], "1") << "kill " << attempt;
        }
        auto last = OdbcSandbox::ReadSection(sandbox.UserIni(), StoredName(kStoredSections - 1));
        ASSERT_TRUE(last);
        EXPECT_EQ((*last)["Server"], "db" + std::to_string(kStoredSections - 1) + ".example");
    }
    std::printf("%d adds, %d killed while they ran: %d stored whole, %d absent, every one of the %d other "
                "sections kept; the fastest add took %lld us\n",
                attempts, killedWhileRunning, storedWhole, attempts - storedWhole, kStoredSections,
                static_cast<long long>(addTime.count()));
    EXPECT_EQ(killedWhileRunning, kKills) << "the kills land while the requests run";

    // The next request clears the copies that killed requests left, and works.
    const std::string attributes = Attributes({"DSN=After", "DBQ=DEMODATA"});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.UserIni().parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{".odbc.ini"});
}

// The new file takes the old one's place as the old one was: behind its link, with its rights.
TEST(CrashSafety, ReplacedFileKeepsItsLinkAndItsRights) {
    OdbcSandbox sandbox;
    const auto target = sandbox.Root() / "dotfiles" / "odbc.ini";
    std::filesystem::create_directories(target.parent_path());
    testenv::WriteFile(target, "[Keep]\nDriver=Other Tool\nPassword=secret\n\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::filesystem::remove(sandbox.UserIni());
    std::filesystem::create_symlink(target, sandbox.UserIni());

    const std::string attributes = Attributes({"DSN=Linked", "DBQ=DEMODATA"});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));

    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.UserIni())) << "the link stays a link";
    EXPECT_TRUE(OdbcSandbox::ReadSection(target, "Linked")) << "the data source is in the linked file";
    EXPECT_EQ((*OdbcSandbox::ReadSection(target, "Keep"))["Password"], "secret");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"odbc.ini"}) << "no copy is left beside the file";
}

}  // namespace
