// A process that has connected before keeps the engine's components, its catalogue connections
// and the engine state it read; each of these connections must still see what changed since,
// whoever changed it: the engine stopped, a database added or removed by another process, the
// catalogue file replaced, odbc.ini rewritten by another tool, and many threads at once.
#include "client_driver_probe.h"
#include "odbc_sandbox.h"
#include "test_env.h"

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using odbcenv::ClientDriverProbe;
using odbcenv::OdbcSandbox;

constexpr const char* kDriverPart = "DRIVER={Kestrine ODBC Client Interface};";

struct Attempt {
    bool connected = false;
    std::string state;
    SQLINTEGER native = 0;
};

// What an application does for each connection of a loop: its own environment and connection
// handle, freed at the end. `text` is a connection string, or a data source name for SQLConnect.
Attempt Connect(const std::string& text, bool dataSource = false) {
    Attempt attempt;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const SQLRETURN result =
        dataSource ? SQLConnect(dbc, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr, 0)
                   : SQLDriverConnect(dbc, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                      SQL_DRIVER_NOPROMPT);
    attempt.connected = SQL_SUCCEEDED(result);
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLSMALLINT length = 0;
    if (!attempt.connected &&
        SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &attempt.native, message, sizeof message, &length)))
        attempt.state = reinterpret_cast<char*>(state);
    if (attempt.connected) SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return attempt;
}

Attempt ConnectTo(const std::string& database) { return Connect(kDriverPart + ("DBQ=" + database + ";")); }

// Longer than the engine state may be taken for a file being changed still.
void LetTheStateSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

class ClientDriverReuse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ConnectTo("DEMODATA").connected) << "the components are loaded and the catalogue made";
    }
    void TearDown() override { EXPECT_EQ(probe.LiveHandles(), 0) << "a driver handle stays allocated"; }

    std::filesystem::path Catalogue() const { return sandbox.DataDir() / "catalogue.db"; }

    // Runs the sqlite3 shell on a catalogue file, as another process changes it.
    void RunSql(const std::filesystem::path& file, const std::string& sql) const {
        const auto run = sandbox.RunProgram("sqlite3 '" + file.string() + "' \"" + sql + "\"");
        ASSERT_EQ(run.status, 0) << run.output;
    }
    void InsertDatabase(const std::filesystem::path& file, const std::string& name) const {
        const std::string folder = sandbox.DataDir().string();
        RunSql(file, "INSERT INTO named_database (name, dictionary, dictionary_key, data_locations, bound,"
                     " integrity_enforced, create_dictionary, security_policy) VALUES ('" +
                         name + "', '" + folder + "', '" + name + "', '" + folder + "', 0, 0, 0, 0)");
    }

    OdbcSandbox sandbox;
    ClientDriverProbe probe;
};

struct StopCase {
    std::string name;
    bool settled;         // the state was read and kept before it changed
    std::string stopped;  // engine.ini of a stopped engine
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class ClientDriverStop : public ClientDriverReuse, public ::testing::WithParamInterface<StopCase> {};

// The file is rewritten in place, as an editor does, so that only its times (and for some
// cases not even its size) tell the change.
TEST_P(ClientDriverStop, AStoppedEngineRefusesTheNextConnectionAndAStartedOneAcceptsIt) {
    const StopCase& c = GetParam();
    const auto engineIni = sandbox.DataDir() / "engine.ini";
    if (c.settled) {
        LetTheStateSettle();
        ASSERT_TRUE(ConnectTo("DEMODATA").connected);
        ASSERT_TRUE(ConnectTo("DEMODATA").connected);
    }
    testenv::WriteFile(engineIni, c.stopped);
    const Attempt refused = ConnectTo("DEMODATA");
    EXPECT_FALSE(refused.connected);
    EXPECT_EQ(refused.state, "08001");
    EXPECT_EQ(refused.native, 2304);

    if (c.settled) LetTheStateSettle();
    testenv::WriteFile(engineIni, "server=yes\n");
    EXPECT_TRUE(ConnectTo("DEMODATA").connected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientDriverStop,
                         ::testing::Values(StopCase{"AtOnce", false, "server=no\n"},
                                           StopCase{"SameSizeAtOnce", false, "server=nop\n"},
                                           StopCase{"AfterTheStateWasKept", true, "server=no\n"},
                                           StopCase{"SameSizeAfterTheStateWasKept", true, "server=nop\n"},
                                           StopCase{"EmptiedAfterTheStateWasKept", true, ""}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ClientDriverReuse, ARemovedEngineStateIsTheDefaultOfNoServer) {
    LetTheStateSettle();
    ASSERT_TRUE(ConnectTo("DEMODATA").connected);
    std::filesystem::remove(sandbox.DataDir() / "engine.ini");
    EXPECT_EQ(ConnectTo("DEMODATA").native, 2304);
}

TEST_F(ClientDriverReuse, ADatabaseAddedOrRemovedByAnotherProcessIsSeen) {
    EXPECT_EQ(ConnectTo("NEWBASE").state, "08004");
    InsertDatabase(Catalogue(), "NEWBASE");
    EXPECT_TRUE(ConnectTo("NEWBASE").connected) << "added";
    EXPECT_TRUE(ConnectTo("newbase").connected) << "looked up without regard to case";

    RunSql(Catalogue(), "DELETE FROM named_database WHERE name = 'NEWBASE'");
    EXPECT_EQ(ConnectTo("NEWBASE").native, 2301) << "removed";
    RunSql(Catalogue(), "DELETE FROM named_database WHERE name = 'DEMODATA'");
    EXPECT_EQ(ConnectTo("DEMODATA").native, 2301) << "a seeded one removed";
}

// A connection kept open would go on reading the file it opened: the catalogue is looked up in
// the file that has the name now.
TEST_F(ClientDriverReuse, ACatalogueFileReplacedOrRemovedIsFollowed) {
    const auto replacement = sandbox.DataDir() / "replacement.db";
    std::filesystem::copy_file(Catalogue(), replacement);
    InsertDatabase(replacement, "NEWBASE");
    std::filesystem::rename(replacement, Catalogue());
    EXPECT_TRUE(ConnectTo("NEWBASE").connected) << "the replaced file is read";

    std::filesystem::remove(Catalogue());
    EXPECT_EQ(ConnectTo("NEWBASE").native, 2301) << "a new catalogue is made";
    EXPECT_TRUE(ConnectTo("DEMODATA").connected) << "and seeded";
}

// The data source's keys are read through the installer for each connection, and nothing of
// the driver's keeps them: a change that another program made to odbc.ini reaches the next
// connection as soon as the installer of the process reads the file again (unixODBC keeps
// what it read for a while, and forgets it when the process writes a profile itself).
TEST_F(ClientDriverReuse, AnotherToolsChangeToTheDataSourceIsSeen) {
    testenv::WriteFile(sandbox.UserIni(), "[Sales]\nDriver=" + ClientDriverProbe::Path() + "\nDBQ=DEMODATA\n");
    sandbox.ForgetWhatTheInstallerRead();
    ASSERT_TRUE(Connect("Sales", true).connected);
    ASSERT_TRUE(Connect("Sales", true).connected);

    const auto changes = sandbox.Root() / "sales.ini";
    testenv::WriteFile(changes, "[Sales]\nDriver=" + ClientDriverProbe::Path() + "\nDBQ=NOSUCH\n");
    const auto run = sandbox.RunProgram("odbcinst -i -s -h -f '" + changes.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(OdbcSandbox::ReadSection(sandbox.UserIni(), "Sales").value_or(odbcenv::Section{}).at("DBQ"), "NOSUCH");
    sandbox.ForgetWhatTheInstallerRead();
    const Attempt changed = Connect("Sales", true);
    EXPECT_FALSE(changed.connected);
    EXPECT_EQ(changed.state, "08004");
    EXPECT_EQ(changed.native, 2301);
}

// Eight threads connect at once, a thousand times each, and all see the engine stop.
TEST_F(ClientDriverReuse, ManyThreadsConnectAtOnceAndSeeTheEngineStop) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 1000;
    std::atomic<int> failures{0};
    auto connectMany = [&](int rounds, bool expected) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, rounds, expected] {
                for (int round = 0; round < rounds; ++round)
                    if (ConnectTo("DEMODATA").connected != expected) ++failures;
            });
        for (auto& thread : threads) thread.join();
    };
    connectMany(kRounds, true);
    EXPECT_EQ(failures.load(), 0);

    testenv::WriteFile(sandbox.DataDir() / "engine.ini", "server=no\n");
    connectMany(10, false);
    EXPECT_EQ(failures.load(), 0) << "a connection after the stop was made";
}

}  // namespace
