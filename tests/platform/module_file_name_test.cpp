/*
 * Checks the way from a module handle to its file name and from an address back to the handle.
 * Expected values come from independent sources: the /proc/self/exe link for the program, the path
 * the probe module was loaded by, and dlopen for handles.
 */
#include <windows.h>

#include <talwin/resources.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

// Linux keeps this link pointing at the running program's file, so the expected path does not
// depend on how the test was started.
std::string Executable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(ModuleFileName, NullModuleIsTheExecutable) {
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path), Executable());
    EXPECT_EQ(length, Executable().size());
}

TEST(ModuleFileName, LoadedModuleGivesTheFullPathOfItsFile) {
    HMODULE module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH * 4];
    EXPECT_EQ(GetModuleFileNameA(module, path, sizeof path), std::string(TALWIN_PROBE_MODULE).size());
    EXPECT_STREQ(path, TALWIN_PROBE_MODULE);
    FreeLibrary(module);
}

// Win32's rule for a buffer too small: the name cut to size - 1 and a NUL, the result the size.
TEST(ModuleFileName, ShortBufferCutsTheName) {
    const std::string full = Executable();
    struct Case {
        DWORD size;
        DWORD result;
        std::string text;
        DWORD error;
    };
    // A name of n characters needs n + 1 bytes. At n the last character is lost to the NUL and the
    // result is n, the same number as in the complete case, so only the error tells them apart.
    // Size 5 keeps four characters and size 1 only the NUL.
    const Case cases[] = {
        {DWORD(full.size() + 1), DWORD(full.size()), full, ERROR_SUCCESS},
        {DWORD(full.size()), DWORD(full.size()), full.substr(0, full.size() - 1), ERROR_INSUFFICIENT_BUFFER},
        {5, 5, full.substr(0, 4), ERROR_INSUFFICIENT_BUFFER},
        {1, 1, "", ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        // The eight extra bytes let the test look at buffer[c.size], the first byte the call may
        // not touch, while staying inside the string.
        std::string buffer(c.size + 8, '#');
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result) << "size " << c.size;
        EXPECT_EQ(std::string(buffer.c_str()), c.text) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "nothing written beyond the buffer, size " << c.size;
        EXPECT_EQ(GetLastError(), c.error) << "size " << c.size;
    }
    char untouched = '#';
    EXPECT_EQ(GetModuleFileNameA(nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST(ModuleFromAddress, GivesTheHandleLoadLibraryGives) {
    HMODULE module = LoadLibraryA(TALWIN_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    FARPROC plain = GetProcAddress(module, "ProbePlain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(talwin::ModuleFromAddress(reinterpret_cast<const void*>(plain)), module);
    FreeLibrary(module);
    // The look-up took no reference of its own: the module is gone after its one FreeLibrary.
    EXPECT_EQ(dlopen(TALWIN_PROBE_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ModuleFromAddress, TheProgramItselfIsTheMainHandle) {
    // Static, so that it lies in the program's own image; the stack variable below belongs to no
    // loaded module and gives null.
    static int inTheProgram = 0;
    EXPECT_EQ(talwin::ModuleFromAddress(&inTheProgram), dlopen(nullptr, RTLD_NOW));
    int onTheStack = 0;
    EXPECT_EQ(talwin::ModuleFromAddress(&onTheStack), nullptr);
}

}  // namespace
