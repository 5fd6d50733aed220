// What the shared libraries show to the processes that load them: the setup library its
// entries only, the platform layer the Win32 names and its own API (namespace talwin), never
// the helpers, settings code or C++ library instances they hold.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

std::vector<std::string> Exports(const std::string& library) {
    odbcenv::OdbcSandbox sandbox;
    const auto run = sandbox.RunProgram("nm -D --defined-only " + testenv::BuildLibDir() + "/" + library +
                                        " | awk '{print $3}' | c++filt");
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

bool IsCName(const std::string& name) { return name.find("::") == std::string::npos && name.find('(') == std::string::npos; }

bool IsLayerApi(const std::string& name) {
    for (const char* prefix : {"talwin::", "typeinfo for talwin::", "typeinfo name for talwin::", "vtable for talwin::"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(Exports, ThePlatformLayerShowsTheWin32NamesAndItsOwnApiOnly) {
    const auto names = Exports("libtalwin32.so");
    for (const auto& name : names) EXPECT_TRUE(IsCName(name) || IsLayerApi(name)) << name;
    for (const std::string expected : {"MessageBoxA", "GlobalAlloc", "LockFileEx", "talwin::SetFrontEnd(talwin::FrontEnd*)"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const auto& name : names) EXPECT_EQ(name.find("LinuxFilePath"), std::string::npos) << "a helper of its own";
}

TEST(Exports, TheSetupLibraryShowsItsEntriesOnly) {
    auto names = Exports("libtalsetup.so");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AddDlgProc", "ConfigDSN", "CreateDlgProc", "HelpDlgProc",
                                               "OptionsDlgProc", "SetupDlgProc"}));
}

// Neither Driver Manager is a link-time dependency of the library or the layer: they bind the one
// the host uses at run time, and a second one loaded beside the host's would take its calls.
TEST(Exports, NoDriverManagerIsLinkedIn) {
    odbcenv::OdbcSandbox sandbox;
    for (const char* library : {"libtalsetup.so", "libtalwin32.so"}) {
        const auto run = sandbox.RunProgram("readelf -d " + testenv::BuildLibDir() + "/" + library);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("(NEEDED)"), std::string::npos) << run.output;
        for (const char* driverManager : {"libodbc", "libiodbc"})
            EXPECT_EQ(run.output.find(std::string("[") + driverManager), std::string::npos) << library << "\n" << run.output;
    }
}

}  // namespace
