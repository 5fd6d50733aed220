/*
 * Lets tests make one chosen allocation fail and notice file searches and browser items that the
 * library does not give back. The __wrap_ functions forward to their __real_ counterparts and keep
 * process-wide atomics. The fixture copies the two counters when it is constructed and compares
 * them when it is destroyed, so a test's dialogs must have ended by then.
 */
#include "create_fixture.h"

#include "dialogs/add_dialog.h"
#include "dialogs/create_dialog.h"
#include "dialogs/setup_dialog.h"
#include "resources/resource.h"

#include <algorithm>
#include <atomic>
#include <ostream>

// The library's objects are linked with calloc, the file search and the folder browser's item
// lists wrapped: their calls come here first.
extern "C" {
void* __real_calloc(std::size_t count, std::size_t size);
HANDLE WINAPI __real_FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL WINAPI __real_FindClose(HANDLE hFindFile);
LPITEMIDLIST WINAPI __real_SHBrowseForFolderA(LPBROWSEINFOA lpbi);
void WINAPI __real_ILFree(LPITEMIDLIST pidl);
}

namespace {
// Zero means that no failure is armed, so a request whose product is zero can't be chosen to fail.
std::atomic<std::size_t> gFailingSize{0};
std::atomic<int> gOpenSearches{0};
std::atomic<int> gHeldItems{0};
}  // namespace

extern "C" {

void* __wrap_calloc(std::size_t count, std::size_t size) {
    std::size_t armed = gFailingSize.load();
    // With 100 armed, calloc(4, 25) matches just as calloc(1, 100) does. The exchange disarms the
    // size before null is returned, so if two threads match at once, one fails and the other
    // reaches the real calloc.
    if (armed != 0 && count * size == armed && gFailingSize.compare_exchange_strong(armed, 0)) return nullptr;
    return __real_calloc(count, size);
}

HANDLE WINAPI __wrap_FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    HANDLE search = __real_FindFirstFileA(lpFileName, lpFindFileData);
    if (search != INVALID_HANDLE_VALUE) ++gOpenSearches;
    return search;
}

BOOL WINAPI __wrap_FindClose(HANDLE hFindFile) {
    const BOOL closed = __real_FindClose(hFindFile);
    // A failed close leaves the count alone, so the search still shows as open.
    if (closed) --gOpenSearches;
    return closed;
}

LPITEMIDLIST WINAPI __wrap_SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
    LPITEMIDLIST item = __real_SHBrowseForFolderA(lpbi);
    if (item != nullptr) ++gHeldItems;
    return item;
}

void WINAPI __wrap_ILFree(LPITEMIDLIST pidl) {
    if (pidl != nullptr) --gHeldItems;
    __real_ILFree(pidl);
}

}  // extern "C"

namespace createtest {

DialogUser::DialogUser() {
    OnFailure([](const std::string& what) { ADD_FAILURE() << "scripted front end: " << what; });
}

void FailNextAllocationOf(std::size_t bytes) { gFailingSize = bytes; }

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // The error_code overload keeps a failed change of folder from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

CatalogueDialogTest::CatalogueDialogTest() : searchesBefore_(gOpenSearches), itemsBefore_(gHeldItems) {
    coretest::UseLibraryResources();
    gnEngineKind = 5;
    ghEngineSession = ENGINE_SESSION_NONE;
    gfDatabaseCreated = FALSE;
}

CatalogueDialogTest::~CatalogueDialogTest() {
    EXPECT_EQ(gOpenSearches, searchesBefore_) << "a file search was not closed (FindClose)";
    EXPECT_EQ(gHeldItems, itemsBefore_) << "a folder the browser handed out was not released (CoTaskMemFree)";
}

INT_PTR CatalogueDialogTest::RunCreate() {
    return DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_CREATE_DATABASE), user.ParentWindow(), CreateDlgProc, 0);
}

INT_PTR CatalogueDialogTest::RunAdd() {
    return DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_ADD_LOCATION), user.ParentWindow(), AddDlgProc, 0);
}

std::string CatalogueDialogTest::Folder(const std::string& name, bool make) const {
    // The folder is a sibling of the data folder: with data in /t/data, the name "a" gives
    // /t/work/a.
    std::filesystem::path folder = data_.path().parent_path() / "work" / name;
    if (make) std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace createtest
