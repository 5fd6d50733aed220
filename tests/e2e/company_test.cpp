// Requests in the company a real machine has: an editor that saves odbc.ini by a rename while
// two applications and kestrine-dsn make requests, a disk that fills up, a file of two names, a
// file owned by someone else than its writer. Each case runs through the library from a C
// application (request_series) or this process, and through kestrine-dsn, and is held to four
// things: every section that was there is still there, every request that said it succeeded is
// stored, every refusal says why, and nothing of the library's is left beside the file.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using odbcenv::OdbcSandbox;

const std::string kHost = TALSETUP_BIN_DIR "/request_series";
const std::string kTool = TALSETUP_BIN_DIR "/kestrine-dsn";

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Outcome {
    std::string name;
    bool ok = false;
    long long start = 0;
    long long end = 0;
    std::string text;
};

// request_series's lines; `name` is the data source's name with the number put in.
std::vector<Outcome> ReadHostLines(const std::string& output, const std::string& namePattern) {
    std::vector<Outcome> outcomes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int number = 0;
        std::string word;
        Outcome outcome;
        if (!(fields >> number >> word >> outcome.start >> outcome.end)) continue;
        outcome.ok = word == "ok";
        std::getline(fields, outcome.text);
        char name[256];
        std::snprintf(name, sizeof name, namePattern.c_str(), number);
        outcome.name = name;
        outcomes.push_back(outcome);
    }
    return outcomes;
}

// The names in a folder other than those given.
std::vector<std::string> OtherFiles(const fs::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

std::string StoredSections(int count, const std::string& prefix, const std::string& driver = "Other Tool") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[" + prefix + std::to_string(i) + "]\nDriver=" + driver + "\nDescription=Stored by another tool\nServer=db" +
                std::to_string(i) + ".example\n\n";
    return text;
}

// What an editor's saves went through, shared with the process that makes them.
struct SaveLog {
    static constexpr int kMaxSaves = 4096;
    std::atomic<int> stop;
    std::atomic<int> saves;
    long long start[kMaxSaves];
    long long end[kMaxSaves];
};

// Saves the file every `pauseMs` as editors do, until told to stop: it reads the file, changes
// its own key ("Counter" in [Outside]) and puts a new file in its place by a rename, every other
// time through `sed -i`, else by writing a file beside it and moving that over.
pid_t StartEditor(const fs::path& file, SaveLog* log, int pauseMs) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (int save = 1; !log->stop.load() && save < SaveLog::kMaxSaves; ++save) {
        const long long start = Now();
        if (save % 2 == 0) {
            const std::string command =
                "sed -i 's/^Counter=.*/Counter=" + std::to_string(save) + "/' '" + file.string() + "'";
            if (std::system(command.c_str()) != 0) _exit(3);
        } else {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            std::string content = text.str();
            const auto at = content.find("\nCounter=");
            if (at != std::string::npos) {
                const auto lineEnd = content.find('\n', at + 1);
                content.replace(at + 1, lineEnd - at - 1, "Counter=" + std::to_string(save));
            }
            const fs::path saved = file.parent_path() / (file.filename().string() + ".swp");
            std::ofstream(saved) << content;
            if (std::rename(saved.c_str(), file.c_str()) != 0) _exit(4);
        }
        log->start[save] = start;
        log->end[save] = Now();
        log->saves.store(save);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    _exit(0);
}

// Whether a save of the editor ran while the request did: such a save may have read the file
// before the request replaced it and put back what it read, which is the editor's doing.
bool EditorSavedDuring(const SaveLog& log, const Outcome& outcome) {
    for (int save = 1; save <= log.saves.load(); ++save)
        if (log.start[save] <= outcome.end && log.end[save] >= outcome.start) return true;
    return false;
}

// Two C applications and kestrine-dsn add data sources to an odbc.ini of 50 others while an
// editor saves it by a rename every 20 ms (one every 50 ms was enough to lose them all). A lock
// on the file itself was on a file nobody read after the first save: requests then took each
// other's copies for leftovers and the file was emptied.
TEST(Company, EditorSavingByRenameBesideTwoApplicationsAndTheTool) {
    constexpr int kStored = 50;
    constexpr int kAddsEach = 100;
    constexpr int kToolAdds = 40;
    OdbcSandbox sandbox;
    // In memory where the machine has it: each request's flush to disk is what it costs most,
    // and the turns are what is tested here.
    char pattern[] = "/dev/shm/kestrine-company-XXXXXX";
    const bool inMemory = mkdtemp(pattern) != nullptr;
    const fs::path file = inMemory ? fs::path(pattern) / "odbc.ini" : sandbox.UserIni();
    testenv::ScopedEnv userIni("ODBCINI", file.string());
    const std::string stored = StoredSections(kStored, "Stored ");
    testenv::WriteFile(file, stored + "[Outside]\nCounter=0\n\n");

    auto* log = static_cast<SaveLog*>(
        mmap(nullptr, sizeof(SaveLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(log, MAP_FAILED);
    new (log) SaveLog{};
    const pid_t editor = StartEditor(file, log, 20);

    std::vector<Outcome> outcomes[3];
    std::thread hosts[3];
    for (int host = 0; host < 2; ++host) {
        hosts[host] = std::thread([&, host] {
            const std::string name = std::string("Host ") + char('A' + host) + " %d";
            const auto run = sandbox.RunProgram("'" + kHost + "' add " + std::to_string(kAddsEach) + " '" +
                                                odbcenv::kDriver + "' '" + "DSN=" + name + "' DBQ=DEMODATA");
            outcomes[host] = ReadHostLines(run.output, name);
        });
    }
    hosts[2] = std::thread([&] {
        for (int i = 0; i < kToolAdds; ++i) {
            Outcome outcome;
            outcome.name = "Tool " + std::to_string(i);
            outcome.start = Now();
            const auto run = sandbox.RunProgram("'" + kTool + "' add --silent '" + outcome.name + "' DBQ=DEMODATA </dev/null");
            outcome.end = Now();
            outcome.ok = run.status == 0;
            outcome.text = run.output;
            outcomes[2].push_back(outcome);
        }
    });
    for (auto& host : hosts) host.join();
    log->stop.store(1);
    int status = 0;
    ASSERT_EQ(waitpid(editor, &status, 0), editor);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the editor's saves worked";

    const std::string after = testenv::ReadFile(file);
    for (int i = 0; i < kStored; ++i) {
        const std::string expected =
            "[Stored " + std::to_string(i) + "]\nDriver=Other Tool\nDescription=Stored by another tool\nServer=db" +
            std::to_string(i) + ".example\n";
        ASSERT_NE(after.find(expected), std::string::npos) << "section " << i << " lost or changed:\n" << after.substr(0, 600);
    }
    const int saves = log->saves.load();
    auto outside = OdbcSandbox::ReadSection(file, "Outside");
    ASSERT_TRUE(outside);
    EXPECT_EQ((*outside)["Counter"], std::to_string(saves)) << "no request put its file over the editor's last save";

    int requests = 0, succeeded = 0, refused = 0, lostToTheEditor = 0;
    for (const auto& host : outcomes) {
        for (const auto& outcome : host) {
            ++requests;
            if (!outcome.ok) {
                ++refused;
                EXPECT_NE(outcome.text.find("changed by another program"), std::string::npos)
                    << outcome.name << " was refused without its reason: " << outcome.text;
                continue;
            }
            ++succeeded;
            if (OdbcSandbox::ReadSection(file, outcome.name)) continue;
            EXPECT_TRUE(EditorSavedDuring(*log, outcome)) << outcome.name << " said it was stored, and is not";
            ++lostToTheEditor;
        }
    }
    EXPECT_EQ(requests, 2 * kAddsEach + kToolAdds);
    std::printf("%d requests beside %d saves by rename: %d stored, %d refused with the reason, %d put back by an "
                "editor's save that read the file before them; all %d other sections kept\n",
                requests, saves, succeeded - lostToTheEditor, refused, lostToTheEditor, kStored);
    EXPECT_EQ(OtherFiles(file.parent_path(), {file.filename().string()}), std::vector<std::string>{});
    munmap(log, sizeof(SaveLog));
    if (inMemory) fs::remove_all(file.parent_path());
}

// A small file system of its own, mounted for the test (root only) and filled up.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder_);
        mounted_ = mount("kestrine-test", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

    // Fills the disk, then frees `pages` pages of it.
    void FillLeaving(int pages) {
        const fs::path filler = folder_ / "filler";
        {
            std::FILE* file = std::fopen(filler.c_str(), "wb");
            const std::string block(4096, 'x');
            while (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
            }
            std::fclose(file);
        }
        struct stat status {};
        stat(filler.c_str(), &status);
        const off_t kept = status.st_size / 4096 * 4096 - static_cast<off_t>(pages) * 4096;
        truncate(filler.c_str(), kept < 0 ? 0 : kept);
    }

private:
    fs::path folder_;
    bool mounted_ = false;
};

struct DiskRow {
    const char* label;
    int freePages;                  // 0: no room even for a copy; else room for a copy, not for more
    bool tool;                      // through kestrine-dsn, else through SQLConfigDataSource here
    WORD request;
    std::vector<std::string> attributes;
    const char* toolArguments;
    const char* reason;             // what the refusal says
};

void PrintTo(const DiskRow& row, std::ostream* out) { *out << row.label; }

// 52 data sources in a little under 8 KiB: two pages of the disk.
std::string FileOfTwoPages() {
    std::string text = StoredSections(52, "F", odbcenv::kDriver) + "[Padding]\nNote=";
    text += std::string(8100 - text.size(), 'n') + "\n";
    return text;
}

class FullDisk : public ::testing::TestWithParam<DiskRow> {};

// On a full disk the copy could not be made and unixODBC then wrote the file in place: it was
// cut at 8,192 bytes and the request said it was configured. With room for the copy alone,
// unixODBC's rewrite of the copy ends where the disk does.
TEST_P(FullDisk, RefusesTheRequestSayingWhyAndLeavesTheFileAsItWas) {
    const auto& row = GetParam();
    OdbcSandbox sandbox;
    SmallDisk disk(sandbox.Root() / "small");
    if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
    const fs::path file = sandbox.Root() / "small" / "odbc.ini";
    const std::string before = FileOfTwoPages();
    testenv::WriteFile(file, before);
    testenv::ScopedEnv userIni("ODBCINI", file.string());
    sandbox.ForgetWhatTheInstallerRead();
    disk.FillLeaving(row.freePages);

    std::string reason;
    if (row.tool) {
        const auto run = sandbox.RunProgram("ODBCINI='" + file.string() + "' '" + kTool + "' " + row.toolArguments +
                                            " </dev/null");
        EXPECT_EQ(run.status, 1) << run.output;
        reason = run.output;
    } else {
        const std::string attributes = odbcenv::Attributes(row.attributes);
        EXPECT_FALSE(SQLConfigDataSource(nullptr, row.request, odbcenv::kDriver, attributes.c_str()));
        const auto errors = odbcenv::InstallerErrors();
        ASSERT_EQ(errors.size(), 1u);
        reason = errors[0].text;
    }
    EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    EXPECT_NE(reason.find(file.string()), std::string::npos) << "the file is named: " << reason;
    EXPECT_EQ(testenv::ReadFile(file), before) << "the file is as it was, byte for byte";
    EXPECT_EQ(OtherFiles(file.parent_path(), {"odbc.ini", "filler"}), std::vector<std::string>{});
}

const std::string kLongDescription = "Description=" + std::string(300, 'd');

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDisk,
    ::testing::Values(
        DiskRow{"configure_no_room", 0, false, ODBC_CONFIG_DSN, {"DSN=F2", "Description=Changed"}, nullptr,
                "not enough space"},
        DiskRow{"configure_no_room_tool", 0, true, 0, {}, "configure --silent F2 Description=Changed",
                "not enough space"},
        DiskRow{"add_no_room", 0, false, ODBC_ADD_DSN, {"DSN=New", "DBQ=DEMODATA"}, nullptr, "not enough space"},
        DiskRow{"add_room_for_the_copy_alone", 2, false, ODBC_ADD_DSN, {"DSN=New", "DBQ=DEMODATA", kLongDescription},
                nullptr, "could not be written whole"},
        DiskRow{"configure_room_for_the_copy_alone_tool", 2, true, 0, {},
                "configure --silent F2 Description=" "ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
                "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
                "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd",
                "could not be written whole"}),
    [](const auto& info) { return std::string(info.param.label); });

// A file of two names, and files whose owner is not the writer, keep what they are: the link,
// the owner, the group and every mode bit.
struct KeptFile {
    const char* label;
    uid_t owner;
    gid_t group;
    mode_t mode;
    mode_t folderMode;       // the folder's, owned by root and the file's group
    const char* asUser;      // setpriv's arguments for the writer, or "" for root
};

void PrintTo(const KeptFile& row, std::ostream* out) { *out << row.label; }

class KeptAsItWas : public ::testing::TestWithParam<KeptFile> {};

TEST_P(KeptAsItWas, AnAddThroughEitherWayKeepsTheFilesOwnerRightsAndOtherNames) {
    const auto& row = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "files of other owners are made as root";
    OdbcSandbox sandbox;
    // The writer may be another user: it reaches the build's files and the sandbox's.
    chmod(sandbox.Root().c_str(), 0755);
    chmod(OdbcSandbox::SystemFolder().c_str(), 0755);
    // The engine's data folder is the writer's own.
    const fs::path dataFolder = sandbox.Root() / "writer-data";
    fs::create_directories(dataFolder);
    fs::copy_file(sandbox.DataDir() / "engine.ini", dataFolder / "engine.ini");
    ASSERT_EQ(chown(dataFolder.c_str(), *row.asUser != '\0' ? 1501 : 0, *row.asUser != '\0' ? 1501 : 0), 0);
    ASSERT_EQ(chmod(dataFolder.c_str(), 0700), 0);
    const fs::path folder = sandbox.Root() / "shared";
    fs::create_directories(folder);
    ASSERT_EQ(chown(folder.c_str(), 0, row.group), 0);
    ASSERT_EQ(chmod(folder.c_str(), row.folderMode), 0);
    const fs::path file = folder / "odbc.ini";
    const fs::path otherName = sandbox.Root() / "other.ini";
    const std::string before = StoredSections(3, "Kept ");
    int step = 0;
    for (const bool tool : {false, true}) {
        ++step;
        fs::remove(file);
        fs::remove(otherName);
        testenv::WriteFile(file, before);
        ASSERT_EQ(chown(file.c_str(), row.owner, row.group), 0);
        ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
        const bool linked = std::string(row.label).find("linked") != std::string::npos;
        if (linked) fs::create_hard_link(file, otherName);
        struct stat was {};
        ASSERT_EQ(stat(file.c_str(), &was), 0);

        const std::string name = "Added " + std::to_string(step);
        const std::string prefix = std::string(*row.asUser != '\0' ? "setpriv " : "") + row.asUser + " env ODBCINI='" +
                                   file.string() + "' KSTR_DATA_DIR='" + dataFolder.string() + "' ";
        const auto run = tool ? sandbox.RunProgram(prefix + "'" + kTool + "' add --silent '" + name + "' DBQ=DEMODATA </dev/null")
                              : sandbox.RunProgram(prefix + "'" + kHost + "' add 1 '" + odbcenv::kDriver + "' 'DSN=" +
                                                   name + "' DBQ=DEMODATA");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;

        struct stat now {};
        ASSERT_EQ(stat(file.c_str(), &now), 0);
        EXPECT_EQ(now.st_uid, was.st_uid) << (tool ? "tool" : "host");
        EXPECT_EQ(now.st_gid, was.st_gid) << (tool ? "tool" : "host");
        EXPECT_EQ(now.st_mode & 07777, was.st_mode & 07777) << (tool ? "tool" : "host");
        EXPECT_TRUE(OdbcSandbox::ReadSection(file, name)) << run.output;
        EXPECT_EQ(testenv::ReadFile(file).rfind(before, 0), 0u) << "the sections there stay byte for byte";
        if (linked) {
            EXPECT_EQ(now.st_ino, was.st_ino) << "the file keeps its other name";
            EXPECT_EQ(testenv::ReadFile(otherName), testenv::ReadFile(file));
        }
        EXPECT_EQ(OtherFiles(folder, {"odbc.ini"}), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptAsItWas,
    ::testing::Values(
        // A copy would split the two names.
        KeptFile{"linked_file", 0, 0, 0644, 0755, ""},
        // Root can give the copy another owner and the set-user bit back.
        KeptFile{"another_users_setuid_file", 1500, 1500, 04640, 0755, ""},
        KeptFile{"another_users_setgid_file", 1500, 1500, 02660, 0755, ""},
        // A member of the file's group may make the copy, and cannot give it root for its owner.
        KeptFile{"root_group_file_written_by_a_member", 0, 1500, 0660, 0775, "--reuid=1501 --regid=1501 --groups=1500"},
        // Nor a file in the folder at all.
        KeptFile{"root_group_file_in_a_closed_folder", 0, 1500, 0660, 0755, "--reuid=1501 --regid=1501 --groups=1500"}),
    [](const auto& info) { return std::string(info.param.label); });

// A request that writes nothing leaves nothing beside the file; nor does one that fails.
TEST(Company, RequestsThatWriteNothingLeaveNothingBesideTheFile) {
    OdbcSandbox sandbox;
    const std::string before = StoredSections(2, "Here ");
    testenv::WriteFile(sandbox.UserIni(), before);
    const std::string attributes = odbcenv::Attributes({"DSN=Absent"});
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, odbcenv::kDriver, attributes.c_str()));
    const auto run = sandbox.RunProgram("'" + kTool + "' remove --silent Absent </dev/null");
    const auto configure = sandbox.RunProgram("'" + kTool + "' configure --silent Absent Description=x </dev/null");
    EXPECT_NE(configure.status, 0) << configure.output;
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), before);
    EXPECT_EQ(OtherFiles(sandbox.UserIni().parent_path(), {".odbc.ini"}), std::vector<std::string>{}) << run.output;
}

}  // namespace

namespace {

// A copy's name as the library gives it: ".kestrine-<file>-<machine>-<process>.<time>".
std::string CopyName(const std::string& fileName, unsigned long machine, long pid, unsigned long long time) {
    unsigned long long hash = 1469598103934665603ULL;
    for (unsigned char c : fileName) hash = (hash ^ c) * 1099511628211ULL;
    char name[128];
    std::snprintf(name, sizeof name, ".kestrine-%016llx-%08lx-%ld.%llu", hash, machine, pid, time);
    return name;
}

unsigned long ThisMachine() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    unsigned long mark = 2166136261UL;
    for (const char* p = host; *p != '\0'; ++p) mark = ((mark ^ static_cast<unsigned char>(*p)) * 16777619UL) & 0xFFFFFFFFUL;
    return mark;
}

// Now as a Win32 file time.
unsigned long long FileTimeNow() {
    return static_cast<unsigned long long>(std::time(nullptr)) * 10000000ULL + 116444736000000000ULL;
}

// A copy is taken for a killed request's leftover only when its request cannot be running: the
// process of its number is gone, or started after the copy was made. A copy of another machine's
// request stays while it is new.
TEST(Company, ACopyStaysWhileTheRequestThatMadeItMayRun) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), StoredSections(1, "Here "));
    const fs::path folder = sandbox.UserIni().parent_path();
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string running = CopyName(".odbc.ini", ThisMachine(), getpid(), FileTimeNow());
    const std::string dead = CopyName(".odbc.ini", ThisMachine(), gone, FileTimeNow());
    // This process's number, on a copy made a day before it started: the number was given again.
    const std::string reused = CopyName(".odbc.ini", ThisMachine(), getpid(), FileTimeNow() - 86400ULL * 10000000ULL);
    const std::string otherMachine = CopyName(".odbc.ini", ThisMachine() ^ 1, gone, FileTimeNow());
    for (const auto& name : {running, dead, reused, otherMachine}) testenv::WriteFile(folder / name, "[Half]\n");

    const std::string attributes = odbcenv::Attributes({"DSN=After", "DBQ=DEMODATA"});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));

    auto left = OtherFiles(folder, {".odbc.ini"});
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{running, otherMachine};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(OdbcSandbox::ReadSection(sandbox.UserIni(), "After"));
}

}  // namespace
