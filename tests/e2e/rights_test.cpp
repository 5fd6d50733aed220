// A user who may not write the data-source file of a request is told so, with the file's name,
// before anything is asked or looked up: the request fails, through the library from a C host and
// through kestrine-dsn, and nothing is written, neither to that file nor to the other. The
// requests run as another user: a throwaway uid when the tests run as root, else the tests' own
// user with the write bits of the files and folders taken away.
//
// A process that runs with raised rights (set-user-ID) takes no program and no folder from the
// environment of whoever started it.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using odbcenv::OdbcSandbox;

constexpr uid_t kThrowawayUid = 54321;

// An installer that holds its configuration lock across the setup (unixODBC from 2.3.13) posts a
// record of its own beside the library's when the setup fails. Where the user's file cannot be
// opened it opens none; the request's file is then known as the one missing file that cannot be
// made, and the reason is the same as on every other installer.
bool InstallerHoldsItsLock() {
    void* installer = dlopen("libodbcinst.so.2", RTLD_LAZY);
    const bool holds = installer != nullptr && dlsym(installer, "__SQLGetPrivateProfileStringNL") != nullptr;
    if (installer != nullptr) dlclose(installer);
    return holds;
}

constexpr const char* kShared = "[Shared]\nDriver=Kestrine ODBC Engine Interface\nDescription=Shared one\nDBQ=DEMODATA\n\n";
constexpr const char* kMine = "[Mine]\nDriver=Kestrine ODBC Engine Interface\nDescription=My own\nDBQ=DEMODATA\n\n";

struct DeniedRow {
    const char* label;
    bool system;           // the system file is the one refused; else the user's
    bool userFileMissing;  // the user's file is not there, and its folder takes no new file
    const char* host;      // request_host's arguments after the request: the attribute pairs
    const char* request;   // request_host's request
    const char* tool;      // kestrine-dsn's arguments
};

void PrintTo(const DeniedRow& row, std::ostream* out) { *out << row.label; }

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DeniedFile : public ::testing::TestWithParam<DeniedRow> {
protected:
    void SetUp() override {
        const DeniedRow& row = GetParam();
        testenv::WriteFile(sandbox.SystemIni(), kShared);
        if (row.userFileMissing)
            fs::remove(sandbox.UserIni());
        else
            testenv::WriteFile(sandbox.UserIni(), kMine);
        const fs::path home = sandbox.UserIni().parent_path();
        // The file the request may not write, and its folder; the other file stays writable, so
        // that a write misdirected to it would show.
        const fs::path deniedFolder = row.system ? OdbcSandbox::SystemFolder() : home;
        const fs::path otherFolder = row.system ? home : OdbcSandbox::SystemFolder();
        const fs::path other = row.system ? sandbox.UserIni() : sandbox.SystemIni();
        if (::geteuid() == 0) {
            asOther = "setpriv --reuid=" + std::to_string(kThrowawayUid) + " --regid=" + std::to_string(kThrowawayUid) +
                      " --clear-groups ";
            for (const fs::path& folder : {sandbox.Root(), OdbcSandbox::SystemFolder(), home})
                fs::permissions(folder, fs::perms(0755));
            Give(sandbox.DataDir());
            for (const auto& entry : fs::directory_iterator(sandbox.DataDir())) Give(entry.path());
            Give(otherFolder);
            if (fs::exists(other)) Give(other);
        } else {
            fs::permissions(deniedFolder, fs::perms(0555));
            const fs::path denied = row.system ? sandbox.SystemIni() : sandbox.UserIni();
            if (fs::exists(denied)) fs::permissions(denied, fs::perms(0444));
            restore = deniedFolder;
        }
        deniedFile = (row.system ? sandbox.SystemIni() : sandbox.UserIni()).string();
        systemBefore = testenv::ReadFile(sandbox.SystemIni());
        userBefore = fs::exists(sandbox.UserIni()) ? testenv::ReadFile(sandbox.UserIni()) : "(missing)";
        homeBefore = Listing(home);
        etcBefore = Listing(OdbcSandbox::SystemFolder());
    }

    void TearDown() override {
        if (!restore.empty()) fs::permissions(restore, fs::perms(0755));
    }

    static void Give(const fs::path& path) {
        ASSERT_EQ(::chown(path.c_str(), kThrowawayUid, kThrowawayUid), 0) << path;
    }

    void ExpectNothingWritten(const std::string& how) const {
        EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), systemBefore) << how;
        EXPECT_EQ(fs::exists(sandbox.UserIni()) ? testenv::ReadFile(sandbox.UserIni()) : "(missing)", userBefore) << how;
        EXPECT_EQ(Listing(sandbox.UserIni().parent_path()), homeBefore) << how << ": nothing made beside the files";
        EXPECT_EQ(Listing(OdbcSandbox::SystemFolder()), etcBefore) << how << ": nothing made beside the files";
    }

    std::string Reason() const {
        return GetParam().userFileMissing
                   ? "The file of data sources '" + deniedFile +
                         "' does not exist, and this user may not create it in its folder. Nothing was written."
                   : "The file of data sources '" + deniedFile + "' may not be written by this user. Nothing was written.";
    }

    OdbcSandbox sandbox;
    std::string asOther;
    fs::path restore;
    std::string deniedFile, systemBefore, userBefore;
    std::vector<std::string> homeBefore, etcBefore;
};

TEST_P(DeniedFile, ACHostIsToldWhyAndNothingIsWritten) {
    const DeniedRow& row = GetParam();
    const auto run = sandbox.RunProgram(asOther + TALSETUP_BIN_DIR "/request_host " + row.request + " '" +
                                        odbcenv::kDriver + "' " + row.host);
    EXPECT_EQ(run.status, 1) << run.output;
    if (GetParam().userFileMissing && InstallerHoldsItsLock())
        EXPECT_NE(run.output.find("19 " + Reason() + "\n"), std::string::npos) << run.output;
    else
        EXPECT_EQ(run.output, "19 " + Reason() + "\n");
    ExpectNothingWritten("request_host " + std::string(row.request));
}

TEST_P(DeniedFile, KestrineDsnSaysWhyExitsOneAndWritesNothing) {
    const DeniedRow& row = GetParam();
    const auto run = sandbox.RunProgram(asOther + TALSETUP_BIN_DIR "/kestrine-dsn " + row.tool + " </dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("kestrine-dsn: " + Reason() + "\n"), std::string::npos) << run.output;
    ExpectNothingWritten(std::string("kestrine-dsn ") + row.tool);
}

const DeniedRow kDenied[] = {
    {"SystemConfigure", true, false, "DSN=Shared Description=x", "configure-system",
     "configure --system --silent Shared Description=x"},
    {"SystemAdd", true, false, "DSN=B DBQ=DEMODATA", "add-system", "add --system --silent B DBQ=DEMODATA"},
    {"SystemRemove", true, false, "DSN=Shared", "remove-system", "remove --system --silent Shared"},
    {"UserConfigure", false, false, "DSN=Mine Description=x", "configure", "configure --silent Mine Description=x"},
    {"UserRemove", false, false, "DSN=Mine", "remove", "remove --silent Mine"},
    {"UserAddWithoutAFileInAFolderThatTakesNone", false, true, "DSN=B DBQ=DEMODATA", "add",
     "add --silent B DBQ=DEMODATA"},
};

INSTANTIATE_TEST_SUITE_P(Requests, DeniedFile, ::testing::ValuesIn(kDenied),
                         [](const auto& info) { return std::string(info.param.label); });

// The user's file is a link to a file still to be made in a folder this user may not write: no
// check before the request can tell, and the installer's own write fails. That failure is told
// with its true reason, never taken for a refused name, and nothing is made.
TEST(DeniedAfterwards, AFailedWriteOfTheInstallerIsToldWithTheFileNotTheName) {
    OdbcSandbox sandbox;
    const fs::path home = sandbox.UserIni().parent_path();
    const fs::path target = OdbcSandbox::SystemFolder() / "behind-the-link.ini";
    const fs::path link = home / "linked.ini";
    fs::remove(sandbox.UserIni());
    fs::create_symlink(target, link);
    testenv::WriteFile(sandbox.SystemIni(), kShared);
    std::string asOther;
    if (::geteuid() == 0) {
        asOther = "setpriv --reuid=" + std::to_string(kThrowawayUid) + " --regid=" + std::to_string(kThrowawayUid) +
                  " --clear-groups ";
        for (const fs::path& folder : {sandbox.Root(), OdbcSandbox::SystemFolder()})
            fs::permissions(folder, fs::perms(0755));
        for (const fs::path& path : {home, sandbox.DataDir()}) ASSERT_EQ(::chown(path.c_str(), kThrowawayUid, kThrowawayUid), 0);
        for (const auto& entry : fs::directory_iterator(sandbox.DataDir()))
            ASSERT_EQ(::chown(entry.path().c_str(), kThrowawayUid, kThrowawayUid), 0);
    } else {
        fs::permissions(OdbcSandbox::SystemFolder(), fs::perms(0555));
    }
    testenv::ScopedEnv userIni("ODBCINI", link.string());
    const std::string reason = "The file of data sources '" + link.string() +
                               "' does not exist, and this user may not create it in its folder. Nothing was written.";
    const auto host = sandbox.RunProgram(asOther + TALSETUP_BIN_DIR "/request_host add '" + odbcenv::kDriver +
                                         "' DSN=Linked DBQ=DEMODATA");
    const auto tool = sandbox.RunProgram(asOther + TALSETUP_BIN_DIR "/kestrine-dsn add --silent Linked DBQ=DEMODATA </dev/null");
    if (::geteuid() != 0) fs::permissions(OdbcSandbox::SystemFolder(), fs::perms(0755));

    for (const auto* run : {&host, &tool}) {
        EXPECT_EQ(run->status, 1) << run->output;
        EXPECT_NE(run->output.find(reason + "\n"), std::string::npos) << run->output;
        EXPECT_EQ(run->output.find("cannot be used as a data source name"), std::string::npos) << run->output;
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(testenv::ReadFile(sandbox.SystemIni()), kShared);
    EXPECT_EQ(Listing(home), std::vector<std::string>{"linked.ini"});
}

// The settings probe, made set-user-ID root and run as another user, passes over every setting
// that names a program or a folder; run by that user without the bit, it takes them.
TEST(RaisedRights, SettingsThatNameAProgramOrAFolderArePassedOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a set-user-ID root program needs root";
    testenv::TempDir folder;
    fs::permissions(folder.path(), fs::perms(0755));
    const fs::path probe = folder / "settings_probe";
    fs::copy_file(TALSETUP_BIN_DIR "/settings_probe", probe);
    const std::string planted = (folder / "planted").string();
    const std::string settings = "TALSETUP_DESKTOP_PROGRAM='" + planted + "/evil' TALSETUP_TERMINAL='" + planted +
                                 "/tty' KSTR_DATA_DIR='" + planted + "/data' KSTR_COMPONENT_DIR='" + planted +
                                 "/lib' TALSETUP_SYSTEM_DIR='" + planted + "/sys' HOME='" + planted +
                                 "' XDG_DATA_HOME='" + planted + "/xdg' ";
    const std::string asOther = "setpriv --reuid=" + std::to_string(kThrowawayUid) +
                                " --regid=" + std::to_string(kThrowawayUid) + " --clear-groups ";
    OdbcSandbox sandbox;

    const auto plain = sandbox.RunProgram(settings + asOther + probe.string());
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output, "raised=0\ndesktop=" + planted + "/evil\nterminal=" + planted + "/tty\ndata=" + planted +
                                "/data\ncomponents=" + planted + "/lib\nsystem=" + planted + "/sys\n");

    ASSERT_EQ(::chown(probe.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(probe.c_str(), 04755), 0);
    const auto raised = sandbox.RunProgram(settings + asOther + probe.string());
    ASSERT_EQ(raised.status, 0) << raised.output;
    if (raised.output.rfind("raised=1\n", 0) != 0) GTEST_SKIP() << "this file system ignores set-user-ID bits";
    EXPECT_EQ(raised.output.find(planted), std::string::npos) << raised.output;
    EXPECT_NE(raised.output.find("\ndesktop=" + fs::path(probe).parent_path().string() + "/talsetup-desktop\n"),
              std::string::npos)
        << raised.output;
    EXPECT_NE(raised.output.find("\nterminal=/dev/tty\n"), std::string::npos) << raised.output;
    const passwd* root = ::getpwuid(0);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(raised.output.find("\ndata=" + std::string(root->pw_dir) + "/.local/share/kestrine\n"), std::string::npos)
        << "the effective user's own: " << raised.output;
}

}  // namespace
