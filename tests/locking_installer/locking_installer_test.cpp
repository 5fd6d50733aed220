// The locking stand-in installer itself: a setup library's calls under the configuration lock
// are refused and named exactly where the locking releases would wait for ever, ConfigDSN gets
// the request in its user form, and the installer's mode and errors come through the request
// as they do there.
#include "locking_installer.h"
#include "locking_installer_probe.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using odbcenv::Attributes;

// Used both as the section written to odbcinst.ini and as the driver named in each request; the
// two must agree for the setup library to be found.
constexpr const char* kCallDriver = "Installer Call Driver";

// Gives each test its own sandbox with one more driver, whose Setup is the library that makes the
// calls. A test sends a request through Request, the setup library makes the call named in the
// attributes, and the probe then tells which calls were refused.
class LockingInstaller : public ::testing::Test {
protected:
    LockingInstaller() {
        const auto odbcinst = sandbox.Root() / "etc" / "odbcinst.ini";
        // Appends to the sandbox's file instead of replacing it, so the drivers already listed
        // there stay. The leading line break keeps the new section header off the last existing
        // line.
        testenv::WriteFile(odbcinst, testenv::ReadFile(odbcinst) + "\n[" + kCallDriver + "]\nSetup=" +
                                         INSTALLER_CALL_SETUP + "\n");
        // Refused calls are kept until they are cleared, so without this a test would also see
        // those of earlier tests in the same process.
        probe.Clear();
    }
    BOOL Request(WORD request, const std::vector<std::string>& pairs) {
        // Held in a named string, because the pointer handed to the installer must stay valid for
        // the whole request.
        const std::string attributes = Attributes(pairs);
        return SQLConfigDataSource(nullptr, request, kCallDriver, attributes.c_str());
    }

    // Declared before the probe, so the sandbox is set up first and taken down last.
    odbcenv::OdbcSandbox sandbox;
    odbcenv::LockingInstallerProbe probe;
};

TEST_F(LockingInstaller, IsTheInstallerOfThisProcess) {
    ASSERT_TRUE(probe.Present());
    EXPECT_EQ(probe.Folder(), std::filesystem::path(INSTALLER_CALL_SETUP).parent_path().string());
}

// `call` is the text handed over as "Call=". It starts with the function's name and may go on
// after a space to tell apart two uses of one function.
struct CallCase {
    const char* call;
    bool refused;
};

// GoogleTest finds this by argument lookup and prints the call's name for a failed case instead of
// the struct's bytes.
void PrintTo(const CallCase& value, std::ostream* out) { *out << value.call; }

class CallUnderTheLock : public LockingInstaller, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallUnderTheLock, IsRefusedAndNamedOnlyWhereTheInstallerWouldWait) {
    const auto& c = GetParam();
    // A refusal travels back through every layer: the inner call fails, ConfigDSN returns that
    // failure, and the request gives 0. The result alone does not show why it failed, so the
    // report is checked as well.
    EXPECT_EQ(Request(ODBC_ADD_DSN, {"DSN=Any", std::string("Call=") + c.call}), c.refused ? 0 : 1);
    const auto violations = probe.Violations();
    if (c.refused) {
        // Must stop the test when it fails, since the next check reads the first element.
        ASSERT_EQ(violations.size(), 1u);
        // Cuts off what follows the space. A name without a space keeps its full length, because
        // find then gives npos and substr takes everything.
        const std::string function = std::string(c.call).substr(0, std::string(c.call).find(' '));
        EXPECT_EQ(violations[0], function + ": called while this thread holds the configuration lock of "
                                            "SQLConfigDataSource");
    } else {
        // Comparing with an empty list, not just the size, makes a failure print the calls that
        // were wrongly refused.
        EXPECT_EQ(violations, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallUnderTheLock,
    ::testing::Values(CallCase{"SQLGetPrivateProfileString", true}, CallCase{"SQLGetConfigMode", true},
                      CallCase{"SQLSetConfigMode", true}, CallCase{"SQLWriteDSNToIni", true},
                      CallCase{"SQLRemoveDSNFromIni", true}, CallCase{"SQLWritePrivateProfileString", true},
                      CallCase{"SQLConfigDataSource", true}, CallCase{"__SQLGetPrivateProfileStringNL", false},
                      CallCase{"SQLWritePrivateProfileString odbcinst.ini", false}, CallCase{"SQLValidDSN", false},
                      CallCase{"_odbcinst_UserINI", false}, CallCase{"SQLPostInstallerError", false}),
    [](const auto& info) {
        std::string name = info.param.call;
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique. "SQLWritePrivateProfileString odbcinst.ini" becomes
        // "SQLWritePrivateProfileString_odbcinst_ini", still distinct from the case without a file
        // name.
        for (char& c : name)
            if (c == ' ' || c == '.') c = '_';
        return name;
    });

// Outside a request every call is handed on to the machine's installer as it stands.
TEST_F(LockingInstaller, OutsideARequestNothingIsRefused) {
    ASSERT_TRUE(SQLWriteDSNToIni("Plain", "Some Driver"));
    char value[64] = "";
    // 11 is the length of "Some Driver" without the terminator.
    EXPECT_EQ(SQLGetPrivateProfileString("Plain", "Driver", "", value, sizeof(value), "odbc.ini"), 11);
    EXPECT_STREQ(value, "Some Driver");
    EXPECT_TRUE(SQLRemoveDSNFromIni("Plain"));
    EXPECT_EQ(probe.Violations(), std::vector<std::string>{});
}

TEST_F(LockingInstaller, ConfigDsnGetsTheRequestInItsUserForm) {
    const std::string out = (sandbox.Root() / "request.ini").string();
    // Each system request is expected as its user counterpart: add as 1, configure as 2, remove as
    // 3.
    for (auto [request, given] : {std::pair{ODBC_ADD_DSN, 1}, std::pair{ODBC_CONFIG_DSN, 2}, std::pair{ODBC_REMOVE_DSN, 3},
                                  std::pair{ODBC_ADD_SYS_DSN, 1}, std::pair{ODBC_CONFIG_SYS_DSN, 2},
                                  std::pair{ODBC_REMOVE_SYS_DSN, 3}}) {
        ASSERT_TRUE(Request(request, {"DSN=Any", "Out=" + out})) << request;
        // The whole file is compared. Every round writes the same key in the same file, so the new
        // code replaces the last one and a single entry remains.
        EXPECT_EQ(testenv::ReadFile(out), "[Request]\nCode=" + std::to_string(given) + "\n\n") << request;
    }
}

// The mode is the request's during ConfigDSN (a system add writes the system file through the
// mode) and the caller's again afterwards.
TEST_F(LockingInstaller, TheModeIsTheRequestsAndThenTheCallersAgain) {
    // A mode that differs from both the system request and the mode restored below, so that one
    // left behind by the request would show.
    ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
    ASSERT_TRUE(Request(ODBC_ADD_SYS_DSN, {"DSN=Any"}));
    UWORD mode = 0;
    ASSERT_TRUE(SQLGetConfigMode(&mode));
    EXPECT_EQ(mode, ODBC_USER_DSN);
    // Puts the mode back to both files, so that later tests in this process do not start with the
    // user mode.
    ASSERT_TRUE(SQLSetConfigMode(ODBC_BOTH_DSN));
}

TEST_F(LockingInstaller, ErrorsOfConfigDsnReachTheCaller) {
    // Posting an error does not fail the request: the setup library's call succeeded, and the
    // error is still there to be read afterwards.
    ASSERT_TRUE(Request(ODBC_ADD_DSN, {"DSN=Any", "Call=SQLPostInstallerError"}));
    const auto errors = odbcenv::InstallerErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, static_cast<DWORD>(ODBC_ERROR_REQUEST_FAILED));
    EXPECT_EQ(errors[0].text, "posted by the setup library");
}

TEST_F(LockingInstaller, RefusesWhatTheInstallerRefusesBeforeLoadingAnything) {
    struct Refusal {
        WORD request;
        const char* driver;
        DWORD code;
    };
    // 0 and 8 lie just outside the valid request types 1 to 7. The other two rows have a valid
    // request but an empty or unknown driver.
    for (const auto& r : {Refusal{0, kCallDriver, ODBC_ERROR_INVALID_REQUEST_TYPE},
                          Refusal{8, kCallDriver, ODBC_ERROR_INVALID_REQUEST_TYPE},
                          Refusal{ODBC_ADD_DSN, "", ODBC_ERROR_GENERAL_ERR},
                          Refusal{ODBC_ADD_DSN, "No Such Driver", ODBC_ERROR_GENERAL_ERR}}) {
        // The written null and the literal's own one together end the attribute list.
        EXPECT_FALSE(SQLConfigDataSource(nullptr, r.request, r.driver, "DSN=Any\0")) << r.request << r.driver;
        const auto errors = odbcenv::InstallerErrors();
        // Exactly one error in every round also shows that those of the round before are gone.
        ASSERT_EQ(errors.size(), 1u) << r.request << r.driver;
        EXPECT_EQ(errors[0].code, r.code) << r.request << r.driver;
    }
    // A bad argument is an ordinary failure and must not be reported as a call under the lock.
    EXPECT_EQ(probe.Violations(), std::vector<std::string>{});
}

}  // namespace
