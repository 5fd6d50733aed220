// GetModuleHandleExA: the handle of a loaded module by its name or an address inside it, with a
// reference of the caller's, none, or pinned for the rest of the process. A pinned module stays
// loaded, so these tests run each in a process of their own.
#include <windows.h>

#include <gtest/gtest.h>

#include "fresh_process.h"

#include <dlfcn.h>

namespace {

bool ProbeLoaded() {
    void* handle = dlopen(TALWIN_PROBE_MODULE, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// GetModuleHandleExA counts a reference of its caller's, unless told not to; a pinned module
// stays loaded whatever FreeLibrary is asked.
TEST(ModuleHandle, FromAnAddressCountsAReferenceOrPins) {
    if (freshprocess::RanElsewhere()) return;
    HMODULE module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    auto inside = reinterpret_cast<LPCSTR>(GetProcAddress(module, "ProbePlain"));
    HMODULE found = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, inside, &found));
    EXPECT_EQ(found, module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(ProbeLoaded()) << "the second reference keeps it";
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   inside, &found));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(ProbeLoaded()) << "an unchanged count adds none";

    module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    inside = reinterpret_cast<LPCSTR>(GetProcAddress(module, "ProbePlain"));
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, inside, &found));
    EXPECT_EQ(found, module);
    FreeLibrary(module);
    FreeLibrary(module);
    EXPECT_TRUE(ProbeLoaded()) << "pinned";
}

TEST(ModuleHandle, ByNameFindsOnlyWhatIsLoaded) {
    if (freshprocess::RanElsewhere()) return;
    HMODULE found = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(GetModuleHandleExA(0, TALWIN_PROBE_MODULE, &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(found, nullptr);
    HMODULE module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_TRUE(GetModuleHandleExA(0, TALWIN_PROBE_MODULE, &found));
    EXPECT_EQ(found, module);
    FreeLibrary(found);
    FreeLibrary(module);
    EXPECT_FALSE(ProbeLoaded());

    ASSERT_TRUE(GetModuleHandleExA(0, nullptr, &found));
    EXPECT_NE(found, nullptr) << "the program itself";
}

TEST(ModuleHandle, RefusesWhatItCannotDo) {
    if (freshprocess::RanElsewhere()) return;
    int onTheStack = 0;
    HMODULE found = nullptr;
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&onTheStack),
                                    &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                    nullptr, &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetModuleHandleExA(0, nullptr, nullptr));
    EXPECT_FALSE(GetModuleHandleExA(0x100, nullptr, &found));
}

}  // namespace
