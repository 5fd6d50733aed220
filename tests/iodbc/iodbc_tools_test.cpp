// kestrine-dsn on either Driver Manager: `register` names both drivers in iODBC's [ODBC Drivers],
// which iODBC lists its drivers from (and unixODBC's odbcinst -q -d would list as a driver), and
// `unregister` takes them out again; with
// KSTR_DRIVER_MANAGER=iodbc every request goes through iODBC's installer into iODBC's files.
#include "iodbc_host.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using iodbctest::IodbcHost;

// The path goes unquoted into shell command lines, so the build folder's name must hold no blanks.
const std::string kTool = std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn";

// unixODBC reads ODBCINSTINI as a file name inside ODBCSYSINI; iODBC's path would lead it astray.
const std::string kUnixOdbcEnvironment = "env -u ODBCINSTINI ";

// Finds only a whole line. The newline put in front lets the first line match too, and the closing
// one must be in the text: in "a\nb" the line "a" is found, "b" is not.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The parameter is used as it stands in three places: as the value of KSTR_DRIVER_MANAGER, as the
// choice of expectations, and as the test's name.
class Registration : public ::testing::TestWithParam<std::string> {
protected:
    odbcenv::OdbcSandbox::Run Tool(const std::string& arguments) const {
        // For unixodbc the command becomes "env -u ODBCINSTINI KSTR_DRIVER_MANAGER=unixodbc ...",
        // where env itself takes the assignment; for iodbc the shell does, and ODBCINSTINI stays
        // set.
        const std::string environment = GetParam() == "unixodbc" ? kUnixOdbcEnvironment : "";
        return host.Sandbox().RunProgram(environment + "KSTR_DRIVER_MANAGER=" + GetParam() + " " + kTool + " " +
                                         arguments);
    }
    IodbcHost host;
};

TEST_P(Registration, NamesBothDriversInstalledAndTakesThemOutAgain) {
    // With the drivers file gone, what is listed below can only come from `register`.
    fs::remove(host.Drivers());
    auto registered = Tool("register --lib-dir " + testenv::BuildLibDir());
    ASSERT_EQ(registered.status, 0) << registered.output;
    if (GetParam() == "iodbc") {
        // The order counts: iODBC gives the client driver first, odbcinst below gives it last.
        EXPECT_EQ(host.InstalledDrivers(), (std::vector<std::string>{odbcenv::kClientDriver, odbcenv::kDriver}));
    } else {
        auto listed = host.Sandbox().RunProgram(kUnixOdbcEnvironment + "odbcinst -q -d");
        // The whole output is compared, so a section listed as a third driver would fail here too.
        EXPECT_EQ(listed.output, std::string("[") + odbcenv::kDriver + "]\n[" + odbcenv::kClientDriver + "]\n");
    }
    // What is registered serves iODBC's own SQLConfigDataSource.
    EXPECT_TRUE(host.ConfigDataSource(ODBC_ADD_SYS_DSN, {"DSN=Sales", "DBQ=DEMODATA"}));

    auto listed = host.Sandbox().RunProgram(kUnixOdbcEnvironment + "odbcinst -q -d");
    auto unregistered = Tool("unregister");
    ASSERT_EQ(unregistered.status, 0) << unregistered.output;
    EXPECT_TRUE(host.InstalledDrivers().empty());
    // iODBC leaves the emptied section behind, as its own tools do.
    if (GetParam() == "unixodbc") {
        // Looks at the file's text, since an empty section would not show in iODBC's list of
        // drivers.
        EXPECT_EQ(testenv::ReadFile(host.Drivers()).find("ODBC Drivers"), std::string::npos)
            << "the emptied section stays behind";
    }
    listed = host.Sandbox().RunProgram(kUnixOdbcEnvironment + "odbcinst -q -d");
    EXPECT_EQ(listed.output.find("Kestrine"), std::string::npos) << listed.output;
}

INSTANTIATE_TEST_SUITE_P(DriverManagers, Registration, ::testing::Values("unixodbc", "iodbc"),
                         [](const auto& info) { return info.param; });

// `option` picks the file the tool writes and `mode` the file the test reads back, so the two must
// name the same scope.
struct Scope {
    const char* name;
    const char* option;
    UWORD mode;
};

void PrintTo(const Scope& scope, std::ostream* out) { *out << scope.name; }

class KestrineDsnOnIodbc : public ::testing::TestWithParam<Scope> {
protected:
    // Spelled iODBC here and iodbc in Registration: the tool has to accept both.
    odbcenv::OdbcSandbox::Run Tool(const std::string& arguments) const {
        return host.Sandbox().RunProgram("KSTR_DRIVER_MANAGER=iODBC " + kTool + " " + arguments);
    }
    std::string Stored(const std::string& key) const { return host.ProfileString(GetParam().mode, "Sales", key); }
    IodbcHost host;
};

TEST_P(KestrineDsnOnIodbc, EveryRequestGoesToIodbcsFiles) {
    const std::string scope = GetParam().option;
    auto added = Tool("add --silent " + scope + " Sales DBQ=DEMODATA");
    ASSERT_EQ(added.status, 0) << added.output;
    EXPECT_EQ(Stored("DBQ"), "DEMODATA");
    EXPECT_EQ(host.ProfileString(GetParam().mode, "ODBC Data Sources", "Sales"), odbcenv::kDriver);

    // The inner quotes keep the description, blank included, one argument for the shell.
    auto configured = Tool("configure --silent " + scope + " Sales 'Description=Quarterly figures'");
    ASSERT_EQ(configured.status, 0) << configured.output;
    EXPECT_EQ(Stored("Description"), "Quarterly figures");
    auto listed = Tool("list " + scope);
    EXPECT_NE(listed.output.find("Quarterly figures"), std::string::npos) << listed.output;

    // A refused add under another name, while Sales is still stored for the remove below.
    auto refused = Tool("add --silent " + scope + " Other DBQ=NOSUCH");
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_TRUE(HasLine(refused.output, "kestrine-dsn: Failed to gather information on the remote database. No "
                                        "named database of that name is catalogued."))
        << refused.output;

    auto removed = Tool("remove --silent " + scope + " Sales");
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(Stored("DBQ"), "<none>");
    // The other scope's file, read after all the requests: it must still be empty.
    const fs::path untouched = GetParam().mode == ODBC_SYSTEM_DSN ? host.Sandbox().UserIni() : host.Sandbox().SystemIni();
    EXPECT_EQ(testenv::ReadFile(untouched), "");
}

INSTANTIATE_TEST_SUITE_P(Scopes, KestrineDsnOnIodbc,
                         ::testing::Values(Scope{"User", "", ODBC_USER_DSN},
                                           Scope{"System", "--system", ODBC_SYSTEM_DSN}),
                         [](const auto& info) { return std::string(info.param.name); });

// Apart from the driver manager's name the request is one that succeeds above, so the refusal is
// due to that name alone; the empty user file shows nothing was written first.
TEST(KestrineDsnDriverManager, AnUnknownChoiceIsRefused) {
    IodbcHost host;
    auto run = host.Sandbox().RunProgram("KSTR_DRIVER_MANAGER=odbc32 " + kTool + " add --silent Sales DBQ=DEMODATA");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(HasLine(run.output, "kestrine-dsn: KSTR_DRIVER_MANAGER is \"odbc32\"; it names unixodbc or iodbc"))
        << run.output;
    EXPECT_EQ(testenv::ReadFile(host.Sandbox().UserIni()), "");
}

}  // namespace
