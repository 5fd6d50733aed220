#include <windows.h>

#include <talwin/frontend.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Answer = talwin::FolderBrowserAnswer;

// A front end that answers the browser with one answer and keeps the requests it saw.
class BrowserUser : public talwin::FrontEnd {
public:
    // Puts itself in place at once and remembers the front end before it, which the destructor
    // restores. Nested objects must therefore go away in reverse order, as locals do.
    explicit BrowserUser(Answer answer) : answer_(std::move(answer)) { previous_ = talwin::SetFrontEnd(this); }
    ~BrowserUser() override { talwin::SetFrontEnd(previous_); }
    int ShowMessageBox(const talwin::MessageBoxRequest&) override { return 0; }
    Answer BrowseForFolder(const talwin::FolderBrowserRequest& request) override {
        // Kept so that a test can check afterwards what the browser was asked.
        requests.push_back(request);
        return answer_;
    }
    std::vector<talwin::FolderBrowserRequest> requests;

private:
    Answer answer_;
    talwin::FrontEnd* previous_ = nullptr;
};

// A BROWSEINFOA as a caller fills it: owner, title and flags, the rest none.
struct Browse {
    // info points into this array, so a Browse must outlive the call that uses it, and a copy
    // would still point at the original's array.
    char displayName[MAX_PATH];
    BROWSEINFOA info;
    explicit Browse(const char* title, UINT flags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS) {
        // The filler shows whether a call wrote the name at all.
        std::memset(displayName, '#', sizeof displayName);
        std::memset(&info, 0, sizeof info);
        info.pszDisplayName = displayName;
        info.lpszTitle = title;
        info.ulFlags = flags;
    }
};

TEST(FolderBrowser, ChosenFolderIsThePathOfTheItem) {
    BrowserUser user(Answer{Answer::Kind::Folder, "/srv/kestrine/data/", 0});
    Browse browse("Select directory name: ");
    LPITEMIDLIST item = SHBrowseForFolderA(&browse.info);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].title, "Select directory name: ");
    // BIF_RETURNONLYFSDIRS is 1 and BIF_RETURNFSANCESTORS is 8, together 9.
    EXPECT_EQ(user.requests[0].flags, 9u);
    EXPECT_EQ(user.requests[0].owner, nullptr);
    // The display name is the last component even after a trailing slash, while the path below
    // keeps that slash.
    EXPECT_STREQ(browse.displayName, "data");

    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(item, path));
    EXPECT_STREQ(path, "/srv/kestrine/data/");
    ASSERT_TRUE(SHGetPathFromIDListA(item, path)) << "an item can be read more than once";
    ILFree(item);
    EXPECT_FALSE(SHGetPathFromIDListA(item, path)) << "freed";
    // A failed read empties the buffer, so the path from the earlier read cannot be taken for an
    // answer.
    EXPECT_STREQ(path, "");
    CoTaskMemFree(nullptr);
}

TEST(FolderBrowser, CancelOrNoFrontEndGivesNoItem) {
    {
        BrowserUser user(Answer{Answer::Kind::Cancelled, "", 0});
        Browse browse("Select directory name: ");
        EXPECT_EQ(SHBrowseForFolderA(&browse.info), nullptr);
        EXPECT_EQ(user.requests.size(), 1u);
        EXPECT_EQ(browse.displayName[0], '#') << "nothing chosen, nothing named";
    }
    // The block above has ended and put the earlier front end back, so this holds only if none was
    // set before the test.
    ASSERT_EQ(talwin::CurrentFrontEnd(), nullptr);
    Browse browse("Select directory name: ");
    EXPECT_EQ(SHBrowseForFolderA(&browse.info), nullptr) << "nobody to show the browser to";
    EXPECT_EQ(SHBrowseForFolderA(nullptr), nullptr);
}

TEST(FolderBrowser, ItemWithoutPathLeavesTheFrontEndsError) {
    // Each code must come through unchanged, 0 included, whether or not it is one that Win32
    // names.
    const DWORD errors[] = {0, ERROR_ACCESS_DENIED, 4242};
    for (DWORD error : errors) {
        BrowserUser user(Answer{Answer::Kind::NoPath, "", error});
        Browse browse("Select directory name: ");
        LPITEMIDLIST item = SHBrowseForFolderA(&browse.info);
        ASSERT_NE(item, nullptr) << error;
        char path[MAX_PATH] = "old";
        // A value none of the cases uses, so an error that was never set shows up, even where 0 is
        // expected.
        SetLastError(12345);
        EXPECT_FALSE(SHGetPathFromIDListA(item, path)) << error;
        EXPECT_EQ(GetLastError(), error);
        EXPECT_STREQ(path, "");
        CoTaskMemFree(item);
    }
}

// A path that a MAX_PATH buffer cannot hold is not cut: cut, it would name another folder.
TEST(FolderBrowser, PathLongerThanTheBufferIsRefused) {
    // One slash and 258 letters make 259 characters, which with the NUL just fill MAX_PATH, 260.
    // The second folder has 261 and does not fit.
    const std::string longest = "/" + std::string(MAX_PATH - 2, 'p');
    for (const std::string& folder : {longest, longest + "qq"}) {
        BrowserUser user(Answer{Answer::Kind::Folder, folder, 0});
        Browse browse("t");
        LPITEMIDLIST item = SHBrowseForFolderA(&browse.info);
        ASSERT_NE(item, nullptr);
        char path[MAX_PATH];
        BOOL got = SHGetPathFromIDListA(item, path);
        if (folder.size() < MAX_PATH) {
            EXPECT_TRUE(got);
            EXPECT_EQ(std::string(path), folder);
        } else {
            EXPECT_FALSE(got);
            EXPECT_EQ(GetLastError(), 206u) << "the name is too long";
            EXPECT_STREQ(path, "");
        }
        // The display name may be cut, unlike the path. The first folder leaves 258 characters
        // after the slash, which fit; the second leaves 260, of which 259 and the NUL go in.
        EXPECT_EQ(std::string(browse.displayName), folder.substr(1, MAX_PATH - 1)) << "cut to its buffer";
        CoTaskMemFree(item);
    }
}

TEST(FolderBrowser, ForeignItemIsRefused) {
    char path[MAX_PATH];
    // A pointer that no browser call returned has to be recognised as foreign, and the address of
    // a local must not be freed.
    int notAnItem = 0;
    EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(&notAnItem), path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    CoTaskMemFree(&notAnItem);  // ignored, not freed
}

}  // namespace
