// LoadLibraryA's table of module names, GetProcAddress's decorated names, FreeLibrary.
#include <windows.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The real file, at the Debian x86-64 location, is copied to a temporary folder by a test below.
// On a system that keeps it elsewhere, copy_file throws and that test fails.
const char* const kSystemInstaller = "/usr/lib/x86_64-linux-gnu/libodbcinst.so.2";

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH * 4] = "";
    // The path starts out empty, so a failed call that writes nothing yields an empty string and
    // not stray bytes.
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

using IntPair = int (*)(int, int);

// The detour through void (*)() is the generic function type that GCC accepts in casts between
// unlike signatures without a warning. The caller must know that the export really takes two ints.
IntPair AsIntPair(FARPROC proc) { return reinterpret_cast<IntPair>(reinterpret_cast<void (*)()>(proc)); }

TEST(ModuleNames, InstallerAndDriverManagerNamesLoadTheSystemLibraries) {
    // Three spellings of one name show that the look-up in the table ignores case.
    for (const char* name : {"odbccp32.dll", "ODBCCP32.DLL", "OdbcCp32.Dll"}) {
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name;
        // Only the file name is compared, since the folder depends on where the system keeps its
        // libraries.
        EXPECT_EQ(fs::path(ModulePath(module)).filename(), "libodbcinst.so.2") << name;
        EXPECT_NE(GetProcAddress(module, "SQLWriteDSNToIni"), nullptr);
        EXPECT_TRUE(FreeLibrary(module));
    }
    HMODULE driverManager = LoadLibraryA("odbc32.DLL");
    ASSERT_NE(driverManager, nullptr);
    EXPECT_EQ(fs::path(ModulePath(driverManager)).filename(), "libodbc.so.2");
    EXPECT_TRUE(FreeLibrary(driverManager));
}

TEST(ModuleNames, FolderInFrontOfAMappedNameIsKeptWithBackslashesTurned) {
    testenv::TempDir dir;
    // A copy under the mapped name makes the folder matter: the full path compared below can only
    // be right if this file was loaded and not the system's.
    fs::copy_file(kSystemInstaller, dir / "libodbcinst.so.2");
    std::string windowsPath = dir.str() + "\\ODBCCP32.dll";
    HMODULE module = LoadLibraryA(windowsPath.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModulePath(module), (dir / "libodbcinst.so.2").string());
    FreeLibrary(module);

    // The folder does not exist, so the load must fail and not fall back to the system's installer
    // of the same mapped name.
    std::string missing = dir.str() + "\\nowhere\\odbccp32.dll";
    EXPECT_EQ(LoadLibraryA(missing.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModuleNames, EngineComponentNameIsLookedForInTheComponentFolderFirst) {
    testenv::TempDir dir;
    // The probe module stands in under the component's file name. Finding its ProbePlain export
    // afterwards confirms that the file in this folder is the one that was loaded.
    fs::copy_file(TALWIN_PROBE_MODULE, dir / "libtalsvcmg.so");
    testenv::ScopedEnv components("KSTR_COMPONENT_DIR", dir.str());
    HMODULE module = LoadLibraryA("TALSVCMG.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModulePath(module), (dir / "libtalsvcmg.so").string());
    EXPECT_NE(GetProcAddress(module, "ProbePlain"), nullptr);
    FreeLibrary(module);
}

TEST(ModuleNames, OtherNamesArePaths) {
    const std::string windowsPath = testenv::WindowsPath(TALWIN_PROBE_MODULE);
    HMODULE module = LoadLibraryA(windowsPath.c_str());
    ASSERT_NE(module, nullptr);
    // The path reported is the Linux one again, not the Windows spelling that was passed in.
    EXPECT_EQ(ModulePath(module), TALWIN_PROBE_MODULE);
    FreeLibrary(module);

    // A name outside the table is not given a replacement; it fails like any missing file.
    EXPECT_EQ(LoadLibraryA("no-such-library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA(""), nullptr);
}

TEST(ModuleNames, VersionDllIsBuiltIn) {
    HMODULE version = LoadLibraryA("VERSION.dll");
    ASSERT_NE(version, nullptr);
    // The exports must be the very functions this program calls directly, so the addresses are
    // compared, and not just checked for being non-null.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(version, "GetFileVersionInfoSizeA")),
              reinterpret_cast<void*>(&GetFileVersionInfoSizeA));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(version, "GetFileVersionInfoA")),
              reinterpret_cast<void*>(&GetFileVersionInfoA));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(version, "VerQueryValueA")),
              reinterpret_cast<void*>(&VerQueryValueA));
    // A name the built-in module does not offer fails with the same error as in a loaded library.
    EXPECT_EQ(GetProcAddress(version, "GetFileVersionInfoExA"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(version));
}

TEST(ProcAddress, DecoratedNameIsFoundUnderItsElfSpellingOnly) {
    HMODULE module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    // The probe exports this function as "_ProbeDecorated$8", so the '@' has to be turned into '$'
    // before the look-up.
    FARPROC decorated = GetProcAddress(module, "_ProbeDecorated@8");
    ASSERT_NE(decorated, nullptr);
    // This function multiplies while ProbePlain adds, so 42 rather than 13 shows that the right
    // one was found.
    EXPECT_EQ(AsIntPair(decorated)(6, 7), 42);
    // One lookup: neither the plain name nor another decoration stands in for it.
    EXPECT_EQ(GetProcAddress(module, "ProbeDecorated"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "_ProbeDecorated@12"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    FARPROC plain = GetProcAddress(module, "ProbePlain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(AsIntPair(plain)(2, 3), 5);
    FreeLibrary(module);
}

TEST(ProcAddress, OnlyTheModulesOwnExportsAreFound) {
    HMODULE module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    // The probe itself calls strlen. dlsym on a handle also searches the library's dependencies,
    // so finding a symbol is not enough: it must also belong to this module.
    EXPECT_EQ(GetProcAddress(module, "strlen"), nullptr) << "a symbol of a dependency is not the module's";
    // An ordinal is a small number in the place of a pointer, here the value 1, so it must be
    // recognised before anything reads it as a string.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(1)), nullptr) << "no ordinals";
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    FreeLibrary(module);
}

TEST(ProcAddress, HandlesThatAreNoModulesAreRefusedWithoutBeingRead) {
    // A valid address that was never returned by LoadLibraryA. Each of the three functions must
    // refuse it by checking the handle, not by looking at what it points to.
    int notAModule = 0;
    auto* bogus = reinterpret_cast<HMODULE>(&notAModule);
    EXPECT_EQ(GetProcAddress(bogus, "ProbePlain"), nullptr);
    EXPECT_FALSE(FreeLibrary(bogus));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    char path[16] = "unchanged";
    EXPECT_EQ(GetModuleFileNameA(bogus, path, sizeof path), 0u);
}

TEST(ErrorMode, IsKeptAndTheOldModeReturned) {
    UINT first = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    // The call that returns the mode just set also puts the first one back, and the next call
    // confirms that it is in force again. The mode therefore does not leak into other tests.
    EXPECT_EQ(SetErrorMode(first), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    EXPECT_EQ(SetErrorMode(first), first);
}

TEST(LastError, BelongsToTheThread) {
    SetLastError(1234);
    DWORD seenByOther = 0;
    // The join comes before the value is read, so there is no race on seenByOther. A new thread
    // starts with 0, and this thread's 1234 is still there afterwards.
    std::thread([&] { seenByOther = GetLastError(); }).join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
