// The shell's folder browser: SHBrowseForFolderA asks the current front end, which shows the
// browser to the user; the item list it returns holds what was chosen, SHGetPathFromIDListA
// reads the folder's path out of it and ILFree (or CoTaskMemFree) releases it.
//
// With no front end nobody can be shown a browser: it returns null, as when the user cancels.
// An item without a file-system path (the front end's NoPath answer) makes
// SHGetPathFromIDListA fail with the last error the front end gave. A path longer than a
// MAX_PATH buffer holds fails too: cut, it would name another folder.
#include <windows.h>

#include <talwin/frontend.h>
#include <talwin/text.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

struct _ITEMIDLIST {
    bool hasPath = false;
    std::string path;     // a Linux path, as the front end chose it
    DWORD lastError = 0;  // without a path: the error a request for the path leaves
};

namespace {

constexpr DWORD kErrorFilenameTooLong = 206;  // ERROR_FILENAME_EXCED_RANGE

// Item lists we handed out; anything else given to the two calls below is refused.
class ItemLists {
public:
    LPITEMIDLIST Add(const _ITEMIDLIST& item) {
        auto* list = new _ITEMIDLIST(item);
        std::lock_guard lock(mutex_);
        lists_.insert(list);
        return list;
    }
    // A copy of a live item list, or false.
    bool Read(LPCITEMIDLIST list, _ITEMIDLIST& item) {
        std::lock_guard lock(mutex_);
        auto found = lists_.find(const_cast<LPITEMIDLIST>(list));
        if (found == lists_.end()) return false;
        item = **found;
        return true;
    }
    void Free(LPVOID pointer) {
        std::lock_guard lock(mutex_);
        auto found = lists_.find(static_cast<LPITEMIDLIST>(pointer));
        if (found == lists_.end()) return;
        delete *found;
        lists_.erase(found);
    }

private:
    std::mutex mutex_;
    std::unordered_set<LPITEMIDLIST> lists_;
};

ItemLists& Lists() {
    static ItemLists* lists = new ItemLists;  // outlives every static destructor
    return *lists;
}

// The name the browser shows for a folder: its last part ("/" for the root).
std::string DisplayName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.find_last_of('/');
    return (slash == std::string::npos || path == "/") ? path : path.substr(slash + 1);
}

}  // namespace

LPITEMIDLIST WINAPI SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
    if (lpbi == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    talwin::FrontEnd* frontEnd = talwin::CurrentFrontEnd();
    if (frontEnd == nullptr) return nullptr;

    talwin::FolderBrowserRequest request;
    request.owner = lpbi->hwndOwner;
    request.title = lpbi->lpszTitle != nullptr ? lpbi->lpszTitle : "";
    request.flags = lpbi->ulFlags;
    talwin::FolderBrowserAnswer answer = frontEnd->BrowseForFolder(request);

    _ITEMIDLIST item;
    switch (answer.kind) {
    case talwin::FolderBrowserAnswer::Kind::Folder:
        item.hasPath = true;
        item.path = answer.path;
        break;
    case talwin::FolderBrowserAnswer::Kind::NoPath:
        item.lastError = answer.lastError;
        break;
    default:
        return nullptr;
    }
    if (lpbi->pszDisplayName != nullptr)
        CopyTextToFit(lpbi->pszDisplayName, MAX_PATH, DisplayName(item.path).c_str());
    return Lists().Add(item);
}

BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
    if (pszPath != nullptr) *pszPath = '\0';
    _ITEMIDLIST item;
    if (pszPath == nullptr || !Lists().Read(pidl, item)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!item.hasPath) {
        SetLastError(item.lastError);
        return FALSE;
    }
    if (item.path.size() >= MAX_PATH) {
        SetLastError(kErrorFilenameTooLong);
        return FALSE;
    }
    std::memcpy(pszPath, item.path.c_str(), item.path.size() + 1);
    return TRUE;
}

void WINAPI CoTaskMemFree(LPVOID pv) {
    if (pv != nullptr) Lists().Free(pv);
}

void WINAPI ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }
