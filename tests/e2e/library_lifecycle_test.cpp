// Loading the setup library into a process binds the engine's utility library through the
// services component; unloading it stops, frees and ends what the load began.
#include "fresh_process.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using odbcenv::OdbcSandbox;

// The services component's own lines of the event log (time, severity, source, text), with the
// handle numbers left out.
std::vector<std::string> ServicesEvents(const OdbcSandbox& sandbox) {
    std::istringstream log(testenv::ReadFile(sandbox.DataDir() / "events.log"));
    std::vector<std::string> events;
    for (std::string line; std::getline(log, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
        if (fields.size() != 4 || fields[2] != "talsvcmg") continue;
        std::istringstream words(fields[3]);
        std::string text;
        for (std::string word, previous; words >> word; previous = word) {
            if (previous == "handle") continue;  // the handle's number
            text += (text.empty() ? "" : " ") + word;
        }
        events.push_back(text);
    }
    return events;
}

bool Loaded(const std::string& file) {
    void* handle = dlopen((testenv::BuildLibDir() + "/" + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

TEST(LibraryLifecycle, LoadBindsTheUtilityLibraryAndUnloadReleasesIt) {
    if (freshprocess::RanElsewhere()) return;
    OdbcSandbox sandbox;
    const std::string setup = testenv::BuildLibDir() + "/libtalsetup.so";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        void* library = dlopen(setup.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_TRUE(Loaded("libtalsvcmg.so"));
        EXPECT_TRUE(Loaded("libtalupi.so"));
        EXPECT_FALSE(Loaded("libtaleng.so")) << "the engine core is bound only when it is called";

        void* utility = dlopen((testenv::BuildLibDir() + "/libtalupi.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(utility, nullptr);
        auto starts = reinterpret_cast<int (*)()>(dlsym(utility, "KstrUpiStartCount"));
        ASSERT_NE(starts, nullptr);
        EXPECT_EQ(starts(), 1) << "started once at attach";
        dlclose(utility);

        dlclose(library);
        EXPECT_FALSE(Loaded("libtalupi.so")) << "freed at detach";
        EXPECT_FALSE(Loaded("libtalsvcmg.so")) << "freed after the last stop";
    }
    // Each load: the services library is loaded, the loader's context and the interface's own
    // handle are started, and at unload both are stopped and the library freed.
    const std::vector<std::string> once{"library loaded", "handle started, 1 open", "handle started, 2 open",
                                        "handle stopped, 1 open", "handle stopped, 0 open", "library unloaded"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ServicesEvents(sandbox), twice);
}

}  // namespace
