// Requests for the user's and for the system's odbc.ini, mixed, while other programs read those
// files all the time: each request that reports success changed its own file and nothing of the
// other, each one that fails says why and changed nothing. Run with the machine's installer and
// with the locking stand-in, and once more where this process may not use fanotify (as in a
// container that refuses it), through SQLConfigDataSource from this C host and through
// kestrine-dsn. And a user file named by a link whose target is not there yet.
#include "locking_installer_probe.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/fanotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using odbcenv::OdbcSandbox;

const std::string kTool = std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn";
constexpr const char* kUnseenMode = "keeps its configuration locked";

// A program that reads the given files in a loop, as `while :; do cat FILE; done` does, until the
// object goes; `pauseUs` between two rounds.
class ReaderLoop {
public:
    explicit ReaderLoop(std::vector<std::string> files, unsigned pauseUs = 200) {
        if (files.empty()) return;
        pid_ = fork();
        if (pid_ != 0) return;
        char buffer[4096];
        for (;;) {
            for (const std::string& file : files) {
                const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    while (read(fd, buffer, sizeof(buffer)) > 0) {
                    }
                    close(fd);
                }
            }
            if (pauseUs > 0) usleep(pauseUs);
        }
    }
    ~ReaderLoop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ReaderLoop(const ReaderLoop&) = delete;
    ReaderLoop& operator=(const ReaderLoop&) = delete;

private:
    pid_t pid_ = -1;
};

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kAuditArch = 0;
#endif

// fanotify_init fails with EPERM from here on, for this process and what it starts.
bool RefuseFanotify() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fanotify_init, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    return kAuditArch != 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool FanotifyHere() {
    const int fd = fanotify_init(FAN_CLASS_NOTIF | FAN_REPORT_DFID_NAME | FAN_CLOEXEC, O_RDONLY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// A user id nobody has: no privilege, no file but those given to it.
constexpr uid_t kOrdinaryUser = 54321;

bool BecomeOrdinaryUser() {
    return setgroups(0, nullptr) == 0 && setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) == 0 &&
           setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) == 0;
}

// Runs `work` in a child process (without fanotify, or as the ordinary user, when asked) and
// gives back what it printed.
std::string InChild(bool withoutFanotify, bool ordinary, const std::function<std::string()>& work) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "pipe failed";
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string out;
        if (withoutFanotify && !RefuseFanotify())
            out = "no seccomp";
        else if (ordinary && !BecomeOrdinaryUser())
            out = "no ordinary user";
        else
            out = work();
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t n = write(pipeFds[1], out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return out;
}

// The sections of an odbc.ini, by name, each as its lines run.
std::map<std::string, std::string> Sections(const std::string& file) {
    std::map<std::string, std::string> sections;
    std::string current;
    for (std::size_t start = 0, end; start < file.size(); start = end + 1) {
        end = std::min(file.find('\n', start), file.size());
        const std::string line = file.substr(start, end - start);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            sections[current] = line + "\n";
        } else if (!line.empty() && !current.empty()) {
            sections[current] += line + "\n";
        }
    }
    return sections;
}

std::string Section(const std::string& name, const std::string& driver) {
    return "[" + name + "]\nDriver=" + driver + "\nDBQ=DEMODATA\n\n";
}

// One request of the mix: an add or a removal, for the user's file or the system's.
struct Request {
    std::string name;
    bool system = false;
    bool add = false;
};

// Request i of a mix: adds of new names and removals of names that both files hold.
Request MixedRequest(int i) {
    const bool system = i % 2 == 1;
    const bool add = i % 4 < 2;
    return {std::string(add ? "New" : "Twin") + (system ? "S" : "U") + std::to_string(i / 4), system, add};
}

// Both files hold every twin that the mix removes, and a section of their own.
void WriteTwins(const OdbcSandbox& sandbox, int requests) {
    std::string twins;
    for (int i = 0; i < requests; ++i)
        if (!MixedRequest(i).add) twins += Section(MixedRequest(i).name, odbcenv::kDriver);
    testenv::WriteFile(sandbox.UserIni(), Section("UserOnly", "Other Tool") + twins);
    testenv::WriteFile(sandbox.SystemIni(), Section("SystemOnly", "Other Tool") + twins);
    sandbox.ForgetWhatTheInstallerRead();
}

// What became of each request, as printed by the child: '1' done, 'u' refused for an unseen
// mode, 'x' refused for another reason.
struct Tally {
    int misplaced = 0;  // done, yet its own file does not show it or the other file changed
    int unseen = 0;
    int otherFailures = 0;
    std::vector<std::string> faults;
};

Tally Check(const OdbcSandbox& sandbox, const std::vector<Request>& requests, const std::string& outcomes,
            const std::map<std::string, std::string>& userBefore, const std::map<std::string, std::string>& systemBefore) {
    Tally tally;
    const auto user = Sections(testenv::ReadFile(sandbox.UserIni()));
    const auto system = Sections(testenv::ReadFile(sandbox.SystemIni()));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        const char outcome = i < outcomes.size() ? outcomes[i] : '?';
        const auto& own = r.system ? system : user;
        const auto& other = r.system ? user : system;
        const auto& otherBefore = r.system ? userBefore : systemBefore;
        const auto& ownBefore = r.system ? systemBefore : userBefore;
        // The other file keeps the name exactly as it held it.
        const bool otherKept = other.count(r.name) == otherBefore.count(r.name) &&
                               (!other.count(r.name) || other.at(r.name) == otherBefore.at(r.name));
        const bool ownChanged = r.add ? own.count(r.name) == 1 : own.count(r.name) == 0;
        const bool ownKept = own.count(r.name) == ownBefore.count(r.name);
        if (outcome == '1') {
            if (!ownChanged || !otherKept) {
                ++tally.misplaced;
                tally.faults.push_back(r.name + (r.system ? " (system)" : " (user)") + " reported done");
            }
        } else {
            outcome == 'u' ? ++tally.unseen : ++tally.otherFailures;
            if (!ownKept || !otherKept) tally.faults.push_back(r.name + " failed yet changed a file");
            if (outcome != 'u') tally.faults.push_back(r.name + " failed: " + std::string(1, outcome));
        }
    }
    for (const auto& [name, text] : userBefore)
        if (name == "UserOnly" && (!user.count(name) || user.at(name) != text)) tally.faults.push_back("UserOnly changed");
    for (const auto& [name, text] : systemBefore)
        if (name == "SystemOnly" && (!system.count(name) || system.at(name) != text))
            tally.faults.push_back("SystemOnly changed");
    return tally;
}

enum class Readers { None, User, System, Both };
enum class Through { Host, Tool };

struct CompanyRow {
    const char* label;
    Readers readers;
    bool withoutFanotify;
    Through through;
    int requests;
    bool ordinary;  // as a user without privilege, when the test runs as root
};

void PrintTo(const CompanyRow& row, std::ostream* out) { *out << row.label; }

std::vector<std::string> ReadFiles(const OdbcSandbox& sandbox, Readers readers) {
    switch (readers) {
        case Readers::None: return {};
        case Readers::User: return {sandbox.UserIni().string()};
        case Readers::System: return {sandbox.SystemIni().string()};
        case Readers::Both: return {sandbox.UserIni().string(), sandbox.SystemIni().string()};
    }
    return {};
}

char HostRequest(const Request& r) {
    const std::string attributes = odbcenv::Attributes({"DSN=" + r.name, "DBQ=DEMODATA"});
    const WORD code = r.add ? (r.system ? ODBC_ADD_SYS_DSN : ODBC_ADD_DSN) : (r.system ? ODBC_REMOVE_SYS_DSN : ODBC_REMOVE_DSN);
    if (SQLConfigDataSource(nullptr, code, odbcenv::kDriver, attributes.c_str())) return '1';
    const auto errors = odbcenv::InstallerErrors();
    for (const auto& error : errors)
        if (error.text.find(kUnseenMode) != std::string::npos) return 'u';
    // The first other refusal of a run, to tell it by.
    static bool told = false;
    if (!told && !errors.empty()) std::cerr << r.name << ": " << errors.back().text << "\n";
    told = true;
    return 'x';
}

char ToolRequest(const OdbcSandbox& sandbox, const std::string& prefix, const Request& r) {
    const std::string command = prefix + "'" + kTool + "' " + (r.add ? "add" : "remove") + (r.system ? " --system" : "") +
                                " --silent " + r.name + (r.add ? " DBQ=DEMODATA" : "") + " </dev/null";
    const auto run = sandbox.RunProgram(command);
    if (run.status == 0) return '1';
    return run.output.find(kUnseenMode) != std::string::npos ? 'u' : 'x';
}

class RequestsBesideReaders : public testing::TestWithParam<CompanyRow> {};

TEST_P(RequestsBesideReaders, LandInTheirOwnFileOrFailSaying) {
    const CompanyRow& row = GetParam();
    odbcenv::LockingInstallerProbe locking;
    OdbcSandbox sandbox;
    WriteTwins(sandbox, row.requests);
    const auto userBefore = Sections(testenv::ReadFile(sandbox.UserIni()));
    const auto systemBefore = Sections(testenv::ReadFile(sandbox.SystemIni()));
    std::vector<Request> requests;
    for (int i = 0; i < row.requests; ++i) requests.push_back(MixedRequest(i));
    const std::string prefix = locking.Present() ? "LD_LIBRARY_PATH='" + locking.Folder() + "' " : "";

    const bool ordinary = row.ordinary && geteuid() == 0;
    // Both files and their folders become the ordinary user's (the system folder of this
    // process lies behind the sandbox's "etc").
    if (ordinary)
        for (const fs::path& folder : {sandbox.Root(), OdbcSandbox::SystemFolder()}) {
            ASSERT_EQ(lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser), 0) << folder;
            for (const fs::path& path : fs::recursive_directory_iterator(folder))
                ASSERT_EQ(lchown(path.c_str(), kOrdinaryUser, kOrdinaryUser), 0) << path;
        }

    std::string outcomes;
    {
        ReaderLoop readers(ReadFiles(sandbox, row.readers));
        outcomes = InChild(row.withoutFanotify, ordinary, [&] {
            std::string out;
            for (const Request& r : requests)
                out += row.through == Through::Host ? HostRequest(r) : ToolRequest(sandbox, prefix, r);
            return out;
        });
    }
    if (outcomes == "no seccomp") GTEST_SKIP() << "this machine cannot refuse fanotify to a process";
    ASSERT_NE(outcomes, "no ordinary user");
    ASSERT_EQ(outcomes.size(), requests.size()) << outcomes;

    const Tally tally = Check(sandbox, requests, outcomes, userBefore, systemBefore);
    std::cout << row.label << ": " << requests.size() << " requests, " << tally.misplaced << " misplaced, "
              << tally.unseen << " refused for an unseen mode, " << tally.otherFailures << " other failures\n";
    EXPECT_EQ(tally.faults, std::vector<std::string>{});
    // Where this process's own opens are told apart, other programs' never make a request fail.
    if (!row.withoutFanotify && FanotifyHere()) {
        EXPECT_EQ(tally.unseen, 0);
    }
    // Without them a request may fail, saying so, but rarely.
    EXPECT_LE(tally.unseen * 10, row.requests) << "more than one request in ten refused";
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, RequestsBesideReaders,
    testing::Values(CompanyRow{"host_reader_on_user_file", Readers::User, false, Through::Host, 120, false},
                    CompanyRow{"host_reader_on_system_file", Readers::System, false, Through::Host, 60, false},
                    CompanyRow{"host_reader_on_both", Readers::Both, false, Through::Host, 120, false},
                    CompanyRow{"host_without_fanotify_reader_on_user_file", Readers::User, true, Through::Host, 60, false},
                    CompanyRow{"host_without_fanotify_reader_on_system_file", Readers::System, true, Through::Host, 40, false},
                    CompanyRow{"host_without_fanotify_reader_on_both", Readers::Both, true, Through::Host, 60, false},
                    CompanyRow{"host_as_ordinary_user_reader_on_both", Readers::Both, false, Through::Host, 60, true},
                    CompanyRow{"tool_reader_on_both", Readers::Both, false, Through::Tool, 16, false},
                    CompanyRow{"tool_without_fanotify_reader_on_both", Readers::Both, true, Through::Tool, 16, false}),
    [](const testing::TestParamInfo<CompanyRow>& info) { return std::string(info.param.label); });

// apply --system --prune removes the driver's system data sources that the file does not name,
// and never the user's, with a reader on both files all the time.
TEST(RequestsBesideReaders, SystemPruneLeavesTheUsersDataSources) {
    odbcenv::LockingInstallerProbe locking;
    OdbcSandbox sandbox;
    std::string user;
    std::string system = Section("Kept", odbcenv::kDriver);
    for (int i = 0; i < 30; ++i) {
        user += Section("Mine" + std::to_string(i), odbcenv::kDriver);
        system += Section("Old" + std::to_string(i), odbcenv::kDriver);
    }
    testenv::WriteFile(sandbox.UserIni(), user);
    testenv::WriteFile(sandbox.SystemIni(), system);
    const fs::path fleet = sandbox.Root() / "fleet.ini";
    testenv::WriteFile(fleet, "[Kept]\nDriver=" + std::string(odbcenv::kDriver) + "\nDBQ=DEMODATA\n");
    const std::string prefix = locking.Present() ? "LD_LIBRARY_PATH='" + locking.Folder() + "' " : "";

    OdbcSandbox::Run run;
    {
        ReaderLoop readers(ReadFiles(sandbox, Readers::Both));
        run = sandbox.RunProgram(prefix + "'" + kTool + "' apply --system --prune '" + fleet.string() + "' </dev/null");
    }
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), user) << run.output;
    const auto stored = Sections(testenv::ReadFile(sandbox.SystemIni()));
    EXPECT_EQ(stored.count("Kept"), 1u);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "Old" + std::to_string(i);
        const bool removed = run.output.find("removed \"" + name + "\"") != std::string::npos;
        EXPECT_EQ(stored.count(name), removed ? 0u : 1u) << name << "\n" << run.output;
    }
}

// A user who may not make the system odbc.ini, where there is none: a system request's read opens
// no file, and another program's open of the user's file beside it must not make it a user
// request. User requests after them are done. With a reader of the user's file all the time.
TEST(RequestsBesideReaders, SystemRequestsWithoutASystemFileNeverReachTheUsersFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a user who may not write the system folder";
    OdbcSandbox sandbox;
    // An empty user file: the section lists tell nothing.
    testenv::WriteFile(sandbox.UserIni(), "");
    fs::remove(sandbox.SystemIni());
    for (const fs::path& folder : {sandbox.Root(), OdbcSandbox::SystemFolder()}) {
        ASSERT_EQ(lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser), 0) << folder;
        for (const fs::path& path : fs::recursive_directory_iterator(folder))
            ASSERT_EQ(lchown(path.c_str(), kOrdinaryUser, kOrdinaryUser), 0) << path;
    }
    fs::permissions(OdbcSandbox::SystemFolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::vector<Request> requests;
    for (int i = 0; i < 34; ++i) requests.push_back({"Mixed" + std::to_string(i), i < 30, true});

    for (const bool withoutFanotify : {false, true}) {
        SCOPED_TRACE(withoutFanotify ? "without fanotify" : "with fanotify");
        std::string outcomes;
        {
            ReaderLoop readers({sandbox.UserIni().string()}, 0);
            outcomes = InChild(withoutFanotify, true, [&] {
                std::string out;
                for (const Request& r : requests) out += HostRequest({r.name + (withoutFanotify ? "b" : "a"), r.system, true});
                return out;
            });
        }
        if (outcomes == "no seccomp") continue;
        ASSERT_EQ(outcomes.size(), requests.size()) << outcomes;
        const auto user = Sections(testenv::ReadFile(sandbox.UserIni()));
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const std::string name = requests[i].name + (withoutFanotify ? "b" : "a");
            if (requests[i].system)
                EXPECT_EQ(user.count(name), 0u) << name << " is in the user's file";
            else
                EXPECT_EQ(user.count(name), outcomes[i] == '1' ? 1u : 0u) << name;
        }
        EXPECT_EQ(outcomes.substr(30), "1111") << "user requests";
        // A read that opened no file of this process's was a system request's: the user's
        // file is there to be opened.
        if (!withoutFanotify && FanotifyHere()) {
            EXPECT_EQ(outcomes.substr(0, 30).find('u'), std::string::npos) << outcomes;
        }
        EXPECT_FALSE(fs::exists(sandbox.SystemIni()));
    }
    fs::permissions(OdbcSandbox::SystemFolder(), fs::perms::owner_all);
}

// ODBCINI names a link whose target is not there yet: the first add makes the target and stores
// the data source in it; the link stays a link.
TEST(UserFileLink, ToAFileNotYetMadeTakesTheFirstAdd) {
    OdbcSandbox sandbox;
    fs::create_directories(sandbox.Root() / "kept");
    const fs::path link = sandbox.Root() / "link.ini";
    fs::create_symlink("kept/odbc.ini", link);
    testenv::ScopedEnv userIni("ODBCINI", link.string());
    const std::string attributes = odbcenv::Attributes({"DSN=Linked", "DBQ=DEMODATA"});

    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()))
        << (odbcenv::InstallerErrors().empty() ? "" : odbcenv::InstallerErrors().back().text);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.Root() / "kept" / "odbc.ini", "Linked"));
    EXPECT_FALSE(OdbcSandbox::ReadSection(sandbox.SystemIni(), "Linked"));
}

}  // namespace

