/*
 * Decides whether the running test may stay in this process and, if not, runs it alone in a new
 * copy of the binary. At program start a listener that counts test starts is registered and the
 * environment is saved. The first test, or one named by the marker variable, runs in place. For
 * another, the copy gets the saved environment plus the marker, and its output is shown if it did
 * not pass.
 */
#include "fresh_process.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace freshprocess {
namespace {

// Set in the copy's environment to the one test that copy runs.
constexpr std::string_view kMarker = "TALSETUP_FRESH_PROCESS_TEST";

// How many tests this process has started.
class StartCounter : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { ++started; }
    int started = 0;
};

StartCounter& Counter() {
    static StartCounter* counter = [] {
        auto* made = new StartCounter;
        ::testing::UnitTest::GetInstance()->listeners().Append(made);  // the listeners own it
        return made;
    }();
    return *counter;
}

// The environment as the binary began, before any fixture changed it.
std::vector<std::string>& StartingEnvironment() {
    static std::vector<std::string> variables;
    return variables;
}

// Must happen before the tests run: a listener added during the first test would miss that test's
// start. An inherited marker is dropped, so that RunAlone's own is the only one.
const bool gRegistered = [] {
    Counter();
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with(std::string(kMarker) + "="))
            StartingEnvironment().emplace_back(*variable);
    }
    return true;
}();

std::string FullName(const ::testing::TestInfo& test) {
    return std::string(test.test_suite_name()) + "." + test.name();
}

// Runs `name` alone in a new copy of this binary; failures are added to the running test.
void RunAlone(const std::string& name) {
    std::vector<std::string> variables = StartingEnvironment();
    variables.push_back(std::string(kMarker) + "=" + name);
    std::vector<char*> envp;
    // These pointers refer into the strings of variables, which must not grow or change until the
    // spawn is done.
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    std::string color = "--gtest_color=no";
    std::vector<char*> argv{program.data(), filter.data(), color.data(), nullptr};

    int output[2];
    ASSERT_EQ(pipe(output), 0) << "pipe: " << errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read loop would never see the end of the
    // output.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        FAIL() << "could not start a new copy of the test binary: error " << spawned;
    }

    // Reads to the end before waiting: a copy that filled the pipe would block, and waitpid would
    // then never return.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A filter that matched nothing would pass too: the copy must have run this very test.
    const bool ranIt = text.find("[       OK ] " + name + " (") != std::string::npos;
    EXPECT_TRUE(passed && ranIt) << name << " in a new process ("
                                 << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                       : "signal " + std::to_string(WTERMSIG(status)))
                                 << "):\n"
                                 << text;
}

}  // namespace

bool RanElsewhere() {
    // The decision is kept per test; otherwise SetUp, the body and TearDown would each start a
    // copy.
    static const ::testing::TestInfo* decidedFor = nullptr;
    static bool ranElsewhere = false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return false;
    if (test == decidedFor) return ranElsewhere;

    decidedFor = test;
    const std::string name = FullName(*test);
    const char* marked = std::getenv(std::string(kMarker).c_str());
    // The running test is already counted, so the first one sees 1. A third test sees 3 and,
    // without the marker, goes to a copy.
    const bool fresh = (marked != nullptr && name == marked) || Counter().started <= 1;
    ranElsewhere = !fresh;
    if (ranElsewhere) RunAlone(name);
    return ranElsewhere;
}

}  // namespace freshprocess
