// Several processes creating named databases at once in a catalogue that none of them has
// seen yet: the catalogue is created and seeded once, every create is judged against the
// others' committed work, and nothing is lost.
#include "component_dir.h"
#include "utility_catalogue.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>

namespace {

struct Outcome {
    int child;
    WORD status;
};

TEST(UtilityConcurrency, ProcessesCreatingAtOnceAreSerialised) {
    enginetest::PrivateDataDir data;
    constexpr int kDistinct = 4;
    constexpr int kTwins = 2;
    for (int i = 0; i < kDistinct + kTwins; ++i)
        std::filesystem::create_directories(data / ("work/dict" + std::to_string(i)));

    std::array<int, 2> start{};
    std::array<int, 2> results{};
    ASSERT_EQ(pipe(start.data()), 0);
    ASSERT_EQ(pipe(results.data()), 0);

    std::vector<pid_t> children;
    for (int i = 0; i < kDistinct + kTwins; ++i) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(start[1]);
            char go = 0;
            // Every child waits here until the parent lets all of them go at once.
            if (read(start[0], &go, 1) < 0) _exit(3);
            const std::string folder = (data / ("work/dict" + std::to_string(i))).string();
            const std::string name = i < kDistinct ? "Db" + std::to_string(i) : "Twin";
            const Outcome outcome{i, enginetest::Create(name, enginetest::Flags(true, true), folder, folder)};
            _exit(write(results[1], &outcome, sizeof outcome) == sizeof outcome ? 0 : 4);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    close(results[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::map<int, WORD> statuses;
    Outcome outcome{};
    while (read(results[0], &outcome, sizeof outcome) == sizeof outcome) statuses[outcome.child] = outcome.status;
    close(results[0]);
    ASSERT_EQ(statuses.size(), static_cast<std::size_t>(kDistinct + kTwins));
    for (int i = 0; i < kDistinct; ++i) EXPECT_EQ(statuses[i], 0) << "child " << i;
    const WORD first = statuses[kDistinct];
    const WORD second = statuses[kDistinct + 1];
    EXPECT_TRUE((first == 0 && second == 2303) || (first == 2303 && second == 0)) << first << " " << second;

    EXPECT_EQ(enginetest::Count(), 2 + kDistinct + 1);
    EXPECT_EQ(enginetest::IntegrityCheck(data / "catalogue.db"), "ok");
    // The twin that lost wrote no dictionary of its own.
    const int loser = first == 0 ? kDistinct + 1 : kDistinct;
    EXPECT_TRUE(std::filesystem::is_empty(data / ("work/dict" + std::to_string(loser))));
}

}  // namespace
