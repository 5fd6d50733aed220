/*
 * Gives the installer tests a system folder of their own and answers questions about loaded
 * modules. The constructor points TALSETUP_SYSTEM_DIR at that folder, tests fill it with copies or
 * links, and the destructor fails a test that left a scripted answer unused.
 */
#include "installer_fixture.h"

#include <dlfcn.h>

namespace installertest {

fs::path MachineInstaller() {
    return MACHINE_INSTALLER;
}
fs::path TinyCopy() {
    return TINY_COPY;
}

std::string ModuleFileName(HMODULE module) {
    char name[1024] = {};
    const DWORD length = GetModuleFileNameA(module, name, sizeof(name));
    return std::string(name, length);
}

bool IsLoaded(const fs::path& file) {
    // RTLD_NOLOAD loads nothing but still counts a reference on a hit, hence the dlclose.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

InstallerTest::InstallerTest() : systemDirSetting_("TALSETUP_SYSTEM_DIR", systemDir_.str()) {
    frontEnd_.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
}

InstallerTest::~InstallerTest() {
    EXPECT_EQ(frontEnd_.PendingAnswers(), 0u) << "a message box the test expected was not shown";
}

void InstallerTest::InstallSystemCopy(const fs::path& source, const std::string& realName) {
    fs::copy_file(source, systemDir_ / realName);
    LinkSystemCopyTo(realName);
}

void InstallerTest::LinkSystemCopyTo(const fs::path& target) {
    // A bare name as target resolves within the system folder, where the link itself stands.
    fs::create_symlink(target, SystemCopy());
}

bool InstallerTest::LoadedFromSystemDir(HMODULE module) const {
    const fs::path loaded = ModuleFileName(module);
    return fs::weakly_canonical(loaded.parent_path()) == fs::canonical(SystemDir());
}

}  // namespace installertest
