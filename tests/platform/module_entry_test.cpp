// The module entry linked into a library: its resources are there for DllMain at attach,
// DllMain hears attach and detach, and the resources go with the library.
#include <windows.h>

#include <talwin/resources.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <string>

#include "modules/entry_probe_ids.h"

namespace {

TEST(ModuleEntry, RunsDllMainWithTheModulesOwnResources) {
    testenv::TempDir dir;
    testenv::ScopedEnv log("TALWIN_ENTRY_LOG", (dir / "entry.log").string());

    HMODULE module = LoadLibraryA(TALWIN_ENTRY_PROBE_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(testenv::ReadFile(dir / "entry.log"), "attach loaded by the module entry\n");

    char text[64] = "";
    EXPECT_GT(LoadStringA(module, IDS_ENTRY_GREETING, text, sizeof text), 0) << "registered under the module's handle";
    EXPECT_STREQ(text, "loaded by the module entry");
    using AddressProbe = HINSTANCE (*)();
    auto probe = reinterpret_cast<AddressProbe>(reinterpret_cast<void (*)()>(GetProcAddress(module, "EntryProbeAddress")));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(talwin::ModuleFromAddress(probe()), module);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(testenv::ReadFile(dir / "entry.log"),
              "attach loaded by the module entry\ndetach loaded by the module entry\n")
        << "detach runs while the resources are still there";
    EXPECT_EQ(LoadStringA(module, IDS_ENTRY_GREETING, text, sizeof text), 0) << "unregistered after detach";
}

}  // namespace
