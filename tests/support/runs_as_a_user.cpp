// Linked into the binaries whose suites run in closed folders (closed_folders.h): started as
// root, the process becomes a user of its own before its first test, and makes its sandboxes as
// that user. Only then: listing the tests writes the list into the build folder, which is root's.
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uid_t kUser = 1502;

class RunsAsAUser : public ::testing::Environment {
public:
    void SetUp() override {
        if (geteuid() != 0) return;
        if (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0) {
            std::perror("runs_as_a_user");
            std::exit(1);
        }
    }
};

[[maybe_unused]] ::testing::Environment* const kRunsAsAUser = ::testing::AddGlobalTestEnvironment(new RunsAsAUser);

}  // namespace
