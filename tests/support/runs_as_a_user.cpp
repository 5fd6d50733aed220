// Linked into the binaries whose suites run in closed folders (closed_folders.h): started as
// root, the process becomes a user of its own before anything else runs, and makes its sandboxes
// as that user.
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uid_t kUser = 1502;

[[maybe_unused]] const bool kRunsAsAUser = [] {
    if (geteuid() != 0) return true;
    if (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0) {
        std::perror("runs_as_a_user");
        std::exit(1);
    }
    return true;
}();

}  // namespace
