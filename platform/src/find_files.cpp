// FindFirstFileA, FindNextFileA, FindClose: the files of one folder whose names match a pattern.
//
// The pattern's folder part is a library path ("\\" becomes "/"); its last part is matched
// against each name of that folder with "*" (any run of characters) and "?" (one character),
// letters compared without regard to case, as the library's patterns such as "*.ddf" expect.
// The whole folder is read when the search starts, so that the names handed out do not change
// under the caller while files come and go, and they are handed out in byte order.
#include <windows.h>

#include "errno_status.h"
#include "file_time.h"
#include "linux_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

struct FileSearch {
    std::vector<WIN32_FIND_DATAA> matches;
    size_t next = 0;
};

// Searches we handed out; any other handle given to FindNextFileA or FindClose is refused.
class SearchTable {
public:
    HANDLE Add(std::unique_ptr<FileSearch> search) {
        std::lock_guard lock(mutex_);
        FileSearch* raw = search.release();
        searches_.insert(raw);
        return raw;
    }
    // Copies the next match out; false when the handle is not a search or none is left.
    enum class Next { Found, Exhausted, NotASearch };
    Next TakeNext(HANDLE handle, WIN32_FIND_DATAA& data) {
        std::lock_guard lock(mutex_);
        auto* search = static_cast<FileSearch*>(handle);
        if (!searches_.count(search)) return Next::NotASearch;
        if (search->next >= search->matches.size()) return Next::Exhausted;
        data = search->matches[search->next++];
        return Next::Found;
    }
    bool Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        auto* search = static_cast<FileSearch*>(handle);
        if (!searches_.erase(search)) return false;
        delete search;
        return true;
    }

private:
    std::mutex mutex_;
    std::unordered_set<FileSearch*> searches_;
};

SearchTable& Searches() {
    static SearchTable* table = new SearchTable;  // outlives every static destructor
    return *table;
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes of the character that starts `text`; a byte that starts none counts alone.
size_t CharacterLength(std::string_view text) {
    std::mbstate_t state{};
    size_t length = std::mbrlen(text.data(), text.size(), &state);
    return (length == 0 || length > text.size()) ? 1 : length;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Backtracking over the last "*" only: each later "*" takes over, which keeps this linear
    // in practice and exact for patterns of literal parts and stars.
    size_t n = 0, p = 0;
    size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharacterLength(name.substr(n));
        } else if (p < pattern.size() && FoldCase(pattern[p]) == FoldCase(name[n])) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            starName += CharacterLength(name.substr(starName));
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size() && n == name.size();
}

WIN32_FIND_DATAA Describe(std::string_view name, const struct stat& status) {
    WIN32_FIND_DATAA data;
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data.ftCreationTime = talwin::ToFileTime(status.st_ctim);
    data.ftLastAccessTime = talwin::ToFileTime(status.st_atim);
    data.ftLastWriteTime = talwin::ToFileTime(status.st_mtim);
    auto size = S_ISDIR(status.st_mode) ? 0ULL : static_cast<unsigned long long>(status.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // A Linux name has at most 255 bytes, so it always fits.
    std::memcpy(data.cFileName, name.data(), std::min(name.size(), sizeof data.cFileName - 1));
    return data;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct SplitPattern {
    std::string folder;       // Linux path of the folder searched
    std::string namePattern;  // matched against the folder's names
};

SplitPattern Split(std::string_view pattern) {
    size_t separator = pattern.find_last_of("\\/");
    if (separator == std::string_view::npos) return {".", std::string(pattern)};
    std::string folder = talwin::ToLinuxPath(pattern.substr(0, separator));
    return {folder.empty() ? "/" : folder, std::string(pattern.substr(separator + 1))};
}

DWORD OpenFolderError(int error, const std::string& folder) {
    if (error == ENOENT || error == ENOTDIR) return ERROR_PATH_NOT_FOUND;
    return talwin::Win32ErrorFromErrno(error, folder);
}

}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    if (lpFileName == nullptr || lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    SplitPattern pattern = Split(lpFileName);
    std::unique_ptr<DIR, DirCloser> dir(opendir(pattern.folder.c_str()));
    if (!dir) {
        SetLastError(OpenFolderError(errno, pattern.folder));
        return INVALID_HANDLE_VALUE;
    }

    auto search = std::make_unique<FileSearch>();
    int folderDescriptor = dirfd(dir.get());
    while (struct dirent* entry = readdir(dir.get())) {
        std::string_view name(entry->d_name);
        if (!MatchesPattern(name, pattern.namePattern)) continue;
        struct stat status {};
        // A link is described by what it names; a dangling one by the link itself.
        if (fstatat(folderDescriptor, entry->d_name, &status, 0) != 0 &&
            fstatat(folderDescriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        search->matches.push_back(Describe(name, status));
    }
    if (search->matches.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->matches.begin(), search->matches.end(),
              [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
                  return std::strcmp(a.cFileName, b.cFileName) < 0;
              });
    *lpFindFileData = search->matches.front();
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return Searches().Add(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
    if (lpFindFileData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (Searches().TakeNext(hFindFile, *lpFindFileData)) {
    case SearchTable::Next::Found: return TRUE;
    case SearchTable::Next::Exhausted: SetLastError(ERROR_NO_MORE_FILES); return FALSE;
    default: SetLastError(ERROR_INVALID_HANDLE); return FALSE;
    }
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
    if (!Searches().Remove(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
