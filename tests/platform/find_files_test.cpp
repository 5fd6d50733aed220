/*
 * Checks searching a folder by pattern with FindFirstFileA, FindNextFileA and FindClose on real
 * Linux files. The first call opens the search and already delivers a match, the next ones deliver
 * the rest until ERROR_NO_MORE_FILES, and the close ends the handle. The tests cover how patterns
 * match, what is told about a match, which error a failed search leaves, and that a running search
 * keeps to the names it began with.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only the separators change, so a search folder can be passed in Windows spelling.
std::string Windows(const fs::path& path) {
    std::string text = path.string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// The outcome of one whole search. handle has been closed by the time a caller sees it, so it only
// tells whether the search began; error is what ended the search or kept it from starting.
struct Found {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    std::vector<std::string> names;
};

// Every name a search hands out, FindFirstFileA's and then FindNextFileA's until it says no more.
Found FindAll(const std::string& pattern) {
    Found found;
    WIN32_FIND_DATAA data;
    found.handle = FindFirstFileA(pattern.c_str(), &data);
    // A search that never began has no handle to close, so this path returns before FindClose.
    if (found.handle == INVALID_HANDLE_VALUE) {
        found.error = GetLastError();
        return found;
    }
    // The body runs before the first FindNextFileA because data already holds the match from
    // FindFirstFileA.
    do found.names.push_back(data.cFileName);
    while (FindNextFileA(found.handle, &data));
    // Read before FindClose, which could replace the error that ended the loop.
    found.error = GetLastError();
    EXPECT_TRUE(FindClose(found.handle));
    return found;
}

TEST(FindFiles, PatternMatchesNamesWithoutRegardToCase) {
    testenv::TempDir dir;
    // Two of these are near misses for *.ddf: x.ddfx goes on after the extension, and ddf has no
    // dot.
    for (const char* name : {"FILE.DDF", "field.ddf", "Index.Ddf", "notes.txt", "x.ddfx", "ddf"})
        testenv::WriteFile(dir / name, "x");
    // Folders are handed out like files when their name matches.
    fs::create_directory(dir / "sub.DDF");

    struct Case {
        std::string pattern;
        std::vector<std::string> names;  // in byte order
    };
    // Byte order puts capitals before small letters, so Index.Ddf comes before field.ddf. The
    // question mark takes one character, as the D in FILE.DDF for f*.d?f. A star may also take
    // nothing, which is how *d*d* matches ddf. The whole name has to match, so *x finds x.ddfx but
    // not notes.txt.
    const Case cases[] = {
        {"*.ddf", {"FILE.DDF", "Index.Ddf", "field.ddf", "sub.DDF"}},
        {"*.DDF", {"FILE.DDF", "Index.Ddf", "field.ddf", "sub.DDF"}},
        {"f*.d?f", {"FILE.DDF", "field.ddf"}},
        {"NOTES.TXT", {"notes.txt"}},
        {"*x", {"x.ddfx"}},
        {"*d*d*", {"FILE.DDF", "Index.Ddf", "ddf", "field.ddf", "sub.DDF", "x.ddfx"}},
    };
    for (const auto& c : cases) {
        Found found = FindAll(Windows(dir.path()) + "\\" + c.pattern);
        EXPECT_EQ(found.names, c.names) << c.pattern;
        EXPECT_EQ(found.error, static_cast<DWORD>(ERROR_NO_MORE_FILES)) << c.pattern;
    }
    // The folder part may use either separator.
    EXPECT_EQ(FindAll(dir.str() + "/notes.*").names, std::vector<std::string>{"notes.txt"});
}

TEST(FindFiles, DescribesEachMatch) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "FILE.DDF", std::string(1234, 'x'));
    fs::create_directory(dir / "folder.ddf");
    WIN32_FIND_DATAA data;
    // The file is handed out before the folder, since F sorts before f in byte order; the checks
    // below rely on that.
    HANDLE search = FindFirstFileA((Windows(dir.path()) + "\\*.DDF").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "FILE.DDF");
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // 100-nanosecond steps since 1601: any file written now is well past 2020.
    unsigned long long written = (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                 data.ftLastWriteTime.dwLowDateTime;
    EXPECT_GT(written, 132223104000000000ULL);
    ASSERT_TRUE(FindNextFileA(search, &data));
    EXPECT_STREQ(data.cFileName, "folder.ddf");
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    // A closed search is still told apart from an open one: closing it again and asking for
    // another match both report an invalid handle.
    EXPECT_FALSE(FindClose(search)) << "closed already";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The library asks only one question of a failed search: is it a folder without such files?
TEST(FindFiles, FailureTellsAnEmptyFolderFromAMissingOne) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "notes.txt", "x");
    // Contains .ddf but does not end in it, so it must not count as a match.
    testenv::WriteFile(dir / "dictionary.ddf.bak", "x");
    struct Case {
        std::string pattern;
        DWORD error;
    };
    // The folder exists in the first case only, and there it is the file that is not found. A
    // missing folder, a missing parent, or a file in the folder's place all count as a path not
    // found.
    const Case cases[] = {
        {Windows(dir.path()) + "\\*.ddf", ERROR_FILE_NOT_FOUND},
        {Windows(dir / "missing") + "\\*.ddf", ERROR_PATH_NOT_FOUND},
        {Windows(dir / "missing" / "deeper") + "\\*.ddf", ERROR_PATH_NOT_FOUND},
        {Windows(dir / "notes.txt") + "\\*.ddf", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
        EXPECT_EQ(GetLastError(), c.error) << c.pattern;
    }
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FindFiles, UnreadableFolderIsDeniedNotEmpty) {
    // Permission bits do not hold root back, so the denial could not be seen.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    testenv::TempDir dir;
    fs::create_directory(dir / "closed");
    testenv::WriteFile(dir / "closed" / "FILE.DDF", "x");
    // Comes after the file is written, since nothing can be created in the folder once its
    // permissions are gone.
    chmod((dir / "closed").c_str(), 0);
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA((Windows(dir / "closed") + "\\*.ddf").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The permissions come back so that the folder can be emptied and removed. The checks above
    // are EXPECT, so a failure still gets here.
    chmod((dir / "closed").c_str(), 0700);
}

// A search reads its folder when it starts: files that come later are not handed out.
TEST(FindFiles, SearchKeepsTheNamesItStartedWith) {
    testenv::TempDir dir;
    testenv::WriteFile(dir / "a.ddf", "x");
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((dir.str() + "/*.ddf").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    testenv::WriteFile(dir / "b.ddf", "x");
    // b.ddf matches and sorts after a.ddf, so a search that read the folder again would hand it
    // out now.
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_TRUE(FindClose(search));
}

}  // namespace
