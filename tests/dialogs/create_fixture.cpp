#include "create_fixture.h"

#include "dialogs/add_dialog.h"
#include "dialogs/create_dialog.h"
#include "dialogs/setup_dialog.h"
#include "resources/resource.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ostream>

// The library's objects are linked with --wrap=calloc: their calls come here first.
extern "C" void* __real_calloc(std::size_t count, std::size_t size);

namespace {
std::atomic<std::size_t> gFailingSize{0};
}

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    std::size_t armed = gFailingSize.load();
    if (armed != 0 && count * size == armed && gFailingSize.compare_exchange_strong(armed, 0)) return nullptr;
    return __real_calloc(count, size);
}

namespace createtest {

std::string Box(UINT flags, const std::string& text, int answer) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", flags);
    return std::string("box \"") + kCaption + "\" " + hex + " \"" + text + "\" -> " + std::to_string(answer);
}

void FailNextAllocationOf(std::size_t bytes) { gFailingSize = bytes; }

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

DialogTest::DialogTest() {
    coretest::UseLibraryResources();
    gnEngineKind = 5;
    ghEngineSession = ENGINE_SESSION_NONE;
    gfDatabaseCreated = FALSE;
}

INT_PTR DialogTest::RunCreate() {
    return DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_CREATE_DATABASE), user.ParentWindow(), CreateDlgProc, 0);
}

INT_PTR DialogTest::RunAdd() {
    return DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_ADD_LOCATION), user.ParentWindow(), AddDlgProc, 0);
}

std::string DialogTest::Folder(const std::string& name, bool make) const {
    std::filesystem::path folder = data_.path().parent_path() / "work" / name;
    if (make) std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace createtest
