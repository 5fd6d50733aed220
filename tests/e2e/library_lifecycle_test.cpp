// Loading the setup library into a process binds the engine's utility library through the
// services component; unloading it stops, frees and ends what the load began.
#include "fresh_process.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <odbcinst.h>

#include <fstream>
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

bool SqliteMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/libsqlite3.so") != std::string::npos) return true;
    return false;
}

// SQLite comes with the catalogue's first use, not with the utility library: loading the setup
// library and a removal map none of it, an add (which looks its database up) does and is stored.
TEST(LibraryLifecycle, SqliteIsLoadedOnlyForTheCatalogue) {
    if (freshprocess::RanElsewhere()) return;
    OdbcSandbox sandbox;
    ASSERT_FALSE(SqliteMapped()) << "this test binary links no SQLite of its own";
    void* library = dlopen((testenv::BuildLibDir() + "/libtalsetup.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_TRUE(Loaded("libtalupi.so"));
    EXPECT_FALSE(SqliteMapped()) << "starting the utility library opens no catalogue";
    dlclose(library);

    testenv::WriteFile(sandbox.UserIni(), "[Old]\nDriver=" + std::string(odbcenv::kDriver) + "\nDBQ=DEMODATA\n");
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, odbcenv::kDriver, "DSN=Old\0"));
    EXPECT_FALSE(SqliteMapped()) << "a removal looks no database up";

    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, "DSN=New\0DBQ=DEMODATA\0"));
    EXPECT_TRUE(SqliteMapped());
    const std::string stored = testenv::ReadFile(sandbox.UserIni());
    EXPECT_EQ(stored.find("[Old]"), std::string::npos);
    EXPECT_NE(stored.find("[New]"), std::string::npos);
    EXPECT_NE(stored.find("DBQ=DEMODATA"), std::string::npos);
}

}  // namespace
