/*
 * Exercises the Win32 file calls (open, size, move, lock, system directory, full path) against
 * real files in a temporary folder, so each result can be checked from the Linux side as well.
 * Paths go in with Windows spelling, and some name a module whose file on disk is called something
 * else. Most tests open through one shared helper, and the move tests share a fixture that writes
 * and reads files by bare name. A failing call is judged by its return value and usually by
 * GetLastError, which has to be read before another call can change it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Opens an existing file for reading and never creates one. Both share modes are given so that
// several handles to one file can be open at once, which the lock tests rely on. The caller closes
// the handle; a failure comes back as INVALID_HANDLE_VALUE, not as null.
HANDLE OpenForSize(const std::string& name) {
    return CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, ExistingFileOpensByItsWindowsPathAndTellsItsSize) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "talsetup.hlp", std::string(19999, 'x'));
    HANDLE file = OpenForSize(testenv::WindowsPath(dir / "talsetup.hlp"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts non-zero so that the 0 expected below shows that the call wrote the high half of the
    // size.
    DWORD high = 77;
    EXPECT_EQ(GetFileSize(file, &high), 19999u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file)) << "closed already";
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

// The library names the system's modules by their Windows names; the files are the Linux ones.
TEST(Files, ModuleNamesOfTheTableNameTheirLinuxFiles) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "libodbcinst.so.2", std::string(100, 'x'));
    // The file on disk is libodbcinst.so.2, so this open can succeed only if the last part of the
    // path is mapped, here from its upper-case spelling.
    HANDLE file = OpenForSize(dir.str() + "\\ODBCCP32.DLL");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 100u);
    CloseHandle(file);
}

TEST(Files, OpenExistingFailsWithTheWin32Reason) {
    testenv::TempDir dir;
    struct Case {
        std::string name;
        DWORD error;
    };
    // Three different reasons: only the last part is missing, the folder before it is missing, or
    // the path is itself a folder, which a plain open refuses.
    const Case cases[] = {
        {testenv::WindowsPath(dir / "missing.dll"), ERROR_FILE_NOT_FOUND},
        {testenv::WindowsPath(dir / "no-folder" / "missing.dll"), ERROR_PATH_NOT_FOUND},
        {testenv::WindowsPath(dir.path()), ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenForSize(c.name), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir / "missing.dll")) << "OPEN_EXISTING creates nothing";
}

TEST(SystemDirectory, IsTheSettingWithWin32Lengths) {
    testenv::TempDir dir;
    testenv::ScopedEnv system("TALSETUP_SYSTEM_DIR", dir.str());
    char buffer[MAX_PATH];
    // On success the length leaves out the NUL; when the buffer is too short the result is the
    // size needed with it. A folder of 20 characters gives 20 here and 21 for the four-byte buffer
    // below.
    UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(length, dir.str().size());
    EXPECT_EQ(std::string(buffer), dir.str());
    char small[4] = "abc";
    EXPECT_EQ(GetSystemDirectoryA(small, sizeof small), dir.str().size() + 1) << "the size needed";
    EXPECT_STREQ(small, "abc") << "a short buffer is not written";
    // Offers exactly as many bytes as the path has characters, one short of what is needed, to
    // catch an off-by-one in the size check.
    EXPECT_EQ(GetSystemDirectoryA(buffer, length), length + 1) << "no room for the NUL";
}

TEST(SystemDirectory, DefaultsToTheFolderOfTheSystemInstaller) {
    testenv::ScopedEnv system("TALSETUP_SYSTEM_DIR", nullptr);
    char buffer[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(fs::exists(fs::path(buffer) / "libodbcinst.so.2")) << buffer;
}

// GoogleTest builds a new fixture for each test, so every move starts in its own folder. Write
// returns the path in the spelling MoveFileExA is given, while Read takes the bare name.
class MoveFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        testenv::WriteFile(dir_ / name, text);
        return testenv::WindowsPath(dir_ / name);
    }
    std::string Read(const std::string& name) { return testenv::ReadFile(dir_ / name); }
    testenv::TempDir dir_;
};

// The installer binding's move: "<system>\\odbccp32.dll" is the Linux installer's file.
TEST_F(MoveFileTest, ReplaceExistingOverwritesAnEarlierFile) {
    Write("libodbcinst.so.2", "broken copy");
    std::string to = Write("odbccp32.bad", "earlier broken copy");
    // Spelled by hand because the path Write returned carries the Linux name, and the mapping of
    // the module name is what is tested. The target's .bad name must stay as it is.
    std::string from = dir_.str() + "\\odbccp32.dll";
    EXPECT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_FALSE(fs::exists(dir_ / "libodbcinst.so.2"));
    EXPECT_EQ(Read("odbccp32.bad"), "broken copy");
}

TEST_F(MoveFileTest, WithoutReplaceAnExistingTargetIsKept) {
    std::string from = Write("a.dll", "a");
    std::string to = Write("b.dll", "b");
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Read("a.dll"), "a");
    EXPECT_EQ(Read("b.dll"), "b");
}

TEST_F(MoveFileTest, MissingSourceIsFileNotFound) {
    std::string from = testenv::WindowsPath(dir_ / "missing.dll");
    std::string to = testenv::WindowsPath(dir_ / "target.dll");
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Needs a second file system; /dev/shm is one on most systems.
TEST_F(MoveFileTest, AcrossFileSystemsCopiesWhenAllowed) {
    struct stat here {}, there {};
    // Different device numbers mean different file systems. The check comes before any file is
    // made, so a skip leaves nothing behind in /dev/shm.
    if (stat(dir_.str().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::string from = Write("odbccp32.ini", "copied across");
    // The target lies outside the fixture's folder, so the test removes it itself; the temporary
    // folder's name in it keeps parallel runs apart.
    fs::path target = fs::path("/dev/shm") / ("talwin-move-" + dir_.path().filename().string());
    testenv::WriteFile(target, "old");
    // A rename cannot cross file systems, so without leave to copy the move fails. The source must
    // survive this, since the next call moves it.
    EXPECT_FALSE(MoveFileExA(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    EXPECT_TRUE(MoveFileExA(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(testenv::ReadFile(target), "copied across");
    EXPECT_FALSE(fs::exists(dir_ / "odbccp32.ini"));
    fs::remove(target);
}

TEST(FileLocks, AnExclusiveLockOfOneHandleKeepsEveryOtherHandleOut) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "odbc.ini", "[Keep]\n");
    const std::string name = (dir / "odbc.ini").string();
    HANDLE first = OpenForSize(name);
    HANDLE second = OpenForSize(name);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // All zero means an offset of 0; together with MAXDWORD in both halves of the length it covers
    // the whole file.
    OVERLAPPED whole{};

    ASSERT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    // Without LOCKFILE_FAIL_IMMEDIATELY this call would wait forever, because the same thread
    // holds the first lock.
    EXPECT_FALSE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_LOCK_VIOLATION});
    EXPECT_FALSE(LockFileEx(second, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) << "nor shared";

    // Another handle of the same process opening and closing the file (as the installer does
    // for every call) leaves the lock in place.
    CloseHandle(OpenForSize(name));
    // POSIX record locks would fail here: they belong to the process, and closing any descriptor
    // of the file drops them. The lock has to belong to the open handle.
    EXPECT_FALSE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));

    EXPECT_TRUE(UnlockFileEx(first, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_TRUE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    CloseHandle(second);
    EXPECT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
        << "closing a handle ends its lock";
    CloseHandle(first);
}

TEST(FileLocks, OnlyTheWholeFileIsLocked) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "odbc.ini", "");
    HANDLE file = OpenForSize((dir / "odbc.ini").string());
    OVERLAPPED whole{};
    OVERLAPPED later{};
    later.Offset = 10;
    // A range of 100 bytes, a start at offset 10 and a missing OVERLAPPED are each refused, so a
    // caller cannot take a partial lock for a whole one.
    EXPECT_FALSE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 100, 0, &whole));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    EXPECT_FALSE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &later));
    EXPECT_FALSE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, nullptr));
    int notAFile = 0;
    EXPECT_FALSE(LockFileEx(&notAFile, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    CloseHandle(file);
}

// A folder opens only when asked for (and can then be locked as a whole, which the data-source
// lock does to the folder of odbc.ini); the reparse-point flag never follows a link.
TEST(FileLocks, AFolderOpensAndLocksOnlyWhenAskedForAndNoLinkIsFollowedWhenSaid) {
    testenv::TempDir dir;
    fs::create_directories(dir / "folder");
    testenv::WriteFile(dir / "file", "x");
    fs::create_symlink(dir / "file", dir / "link");
    const auto open = [&](const fs::path& path, DWORD flags) {
        return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           flags, nullptr);
    };
    EXPECT_EQ(open(dir / "folder", FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE);
    HANDLE first = open(dir / "folder", FILE_FLAG_BACKUP_SEMANTICS);
    HANDLE second = open(dir / "folder", FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    EXPECT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_FALSE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    CloseHandle(first);
    CloseHandle(second);

    // With the reparse-point flag the open fails on a link instead of returning a handle to the
    // link or its target; the same path without the flag opens the target.
    EXPECT_EQ(open(dir / "link", FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT), INVALID_HANDLE_VALUE);
    HANDLE followed = open(dir / "link", FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(followed, INVALID_HANDLE_VALUE);
    CloseHandle(followed);
}

TEST(FullPathName, ModulesOfTheNameTableAreTheirLinuxFiles) {
    char path[MAX_PATH];
    LPSTR filePart = nullptr;
    // filePart points into path, at the character after the last separator, so it holds good only
    // until the buffer is written again.
    DWORD length = GetFullPathNameA("\\opt\\Kestrine\\talclidr.dll", sizeof path, path, &filePart);
    EXPECT_EQ(std::string(path), "/opt/Kestrine/libtalclidr.so") << "a folder is kept, its separators turned";
    EXPECT_EQ(length, std::strlen(path));
    ASSERT_NE(filePart, nullptr);
    EXPECT_STREQ(filePart, "libtalclidr.so");

    ASSERT_GT(GetFullPathNameA("TALENGDR.DLL", sizeof path, path, &filePart), 0u);
    EXPECT_EQ(path[0], '/') << "a bare name is a full path";
    EXPECT_STREQ(filePart, "libtalengdr.so");

    // "b/.." cancels out, leaving "/a/other.txt" with 12 characters. The four-byte buffer below
    // therefore gets 13, the same length plus the NUL.
    EXPECT_EQ(GetFullPathNameA("/a/b/../other.txt", sizeof path, path, &filePart), 12u);
    EXPECT_STREQ(path, "/a/other.txt");
    char small[4];
    EXPECT_EQ(GetFullPathNameA("/a/other.txt", sizeof small, small, &filePart), 13u) << "the room needed, NUL included";
    EXPECT_EQ(GetFullPathNameA("", sizeof path, path, &filePart), 0u);
}

}  // namespace
