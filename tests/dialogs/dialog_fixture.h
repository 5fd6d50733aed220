// The library's dialogs driven by a scripted user, in-process: ConfigDSN of the library's own
// objects, on the real window manager, the real unixODBC installer and the engine's stand-in
// components over a private data folder.
#pragma once

#include "library_fixture.h"
#include "odbc_sandbox.h"
#include "probing_user.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dialogtest {

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;

    // ConfigDSN with the scripted user's parent window.
    BOOL Configure(WORD request, const std::vector<std::string>& pairs);
    BOOL Add(const std::vector<std::string>& pairs) { return Configure(ODBC_ADD_DSN, pairs); }

    void StoreUserIni(const std::string& text) {
        testenv::WriteFile(sandbox.UserIni(), text);
        sandbox.ForgetWhatTheInstallerRead();
    }
    std::string UserIni() const { return testenv::ReadFile(sandbox.UserIni()); }
    std::optional<odbcenv::Section> Stored(const std::string& name) const {
        return odbcenv::OdbcSandbox::ReadSection(sandbox.UserIni(), name);
    }
    // Adds lines to the drivers' odbcinst.ini.
    void AddToOdbcinst(const std::string& text);
    static std::string ClientDriver() { return testenv::BuildLibDir() + "/libtalclidr.so"; }

    // The whole transcript, with the dialogs' states.
    std::vector<std::string> Lines() const { return user.Lines(); }

    odbcenv::OdbcSandbox sandbox;
    testenv::ScopedEnv components{"KSTR_COMPONENT_DIR", testenv::BuildLibDir()};
    ProbingUser user;
};

}  // namespace dialogtest
