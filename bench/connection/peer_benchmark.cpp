// A connection through the client driver beside one through SQLite's ODBC driver, on data
// sources of the same shape (a Driver, the database and a Description) in one odbc.ini that
// holds 10 or 5,000 data sources, through unixODBC's Driver Manager. Three clients:
//   loop    a C program connecting in a loop: its own environment and connection handle each
//           time, SQLConnect, SQLDisconnect, both handles freed;
//   pyodbc  the same loop in Python's pyodbc, timed inside the interpreter after a first
//           connection (which loads the drivers and is the cost isql shows);
//   isql    isql started afresh for each connection.
// Each round times both drivers one after the other (which one first alternates) and gives one
// ratio, ours / peer; the table shows the min, median and max of the ratios and the medians of
// the time per connection.
// Run: build/bin/bench_connection_peer [rounds] [client]   (needs libsqliteodbc, see install-deps.sh)
#include <sql.h>
#include <sqlext.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPeerDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
// Named anew for each size: the installer of a process may keep values it read by the name of
// the data source, and another size's database file is gone.
std::string gOurs;
std::string gPeer;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A private unixODBC world: both drivers in odbcinst.ini, `dataSources` data sources in the
// user's odbc.ini (the two measured ones and as many of ours as fill it up).
class World {
public:
    explicit World(int dataSources) {
        std::string pattern = (fs::temp_directory_path() / "talsetup-peer-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(root_ / "etc");
        fs::create_directories(root_ / "data");
        std::ofstream(root_ / "etc" / "odbcinst.ini")
            << "[Kestrine ODBC Client Interface]\nDriver=" << TALSETUP_BUILD_LIB_DIR << "/libtalclidr.so\n\n"
            << "[SQLite3]\nDriver=" << kPeerDriver << "\n";
        std::ofstream(root_ / "etc" / "odbc.ini");
        std::ofstream ini(root_ / "odbc.ini");
        gOurs = "KestrineSales" + std::to_string(dataSources);
        gPeer = "SqliteSales" + std::to_string(dataSources);
        ini << "[" << gOurs << "]\nDriver=Kestrine ODBC Client Interface\nDBQ=DEMODATA\nDescription=Sales\n\n";
        ini << "[" << gPeer << "]\nDriver=SQLite3\nDatabase=" << (root_ / "sales.db").string()
            << "\nDescription=Sales\n\n";
        for (int i = 2; i < dataSources; ++i)
            ini << "[Filler" << i << "]\nDriver=Kestrine ODBC Client Interface\nDBQ=DEMODATA\nDescription=Filler\n\n";
        ini.close();
        std::ofstream(root_ / "data" / "engine.ini") << "server=yes\n";
        setenv("ODBCSYSINI", (root_ / "etc").c_str(), 1);
        setenv("ODBCINI", (root_ / "odbc.ini").c_str(), 1);
        setenv("KSTR_DATA_DIR", (root_ / "data").c_str(), 1);
    }
    ~World() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

bool ConnectOnce(const char* dataSource) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const bool connected =
        SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)dataSource, SQL_NTS, nullptr, 0, nullptr, 0));
    if (connected) SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return connected;
}

// Seconds per connection of `count` connections in a loop of this process.
double LoopSeconds(const char* dataSource, int count) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (!ConnectOnce(dataSource)) {
            std::fprintf(stderr, "no connection to %s\n", dataSource);
            std::exit(1);
        }
    return Seconds(Clock::now() - start) / count;
}

std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[512];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
    return text;
}

double PyodbcSeconds(const char* dataSource, int count) {
    const std::string script =
        "import pyodbc, time\n"
        "pyodbc.pooling = False\n"
        "pyodbc.connect('DSN=" + std::string(dataSource) + "', autocommit=True).close()\n"
        "start = time.perf_counter()\n"
        "for _ in range(" + std::to_string(count) + "):\n"
        "    pyodbc.connect('DSN=" + dataSource + "', autocommit=True).close()\n"
        "print((time.perf_counter() - start) / " + std::to_string(count) + ")\n";
    const std::string text = Output("/usr/bin/python3 -c \"" + script + "\" 2>/dev/null");
    const double seconds = std::atof(text.c_str());
    if (seconds <= 0) {
        std::fprintf(stderr, "pyodbc gave no time for %s\n", dataSource);
        std::exit(1);
    }
    return seconds;
}

// isql itself, started without a shell, its input and output /dev/null.
double IsqlSeconds(const char* dataSource, int count) {
    const char* argv[] = {"isql", "-b", dataSource, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "isql", &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "isql did not connect to %s\n", dataSource);
            std::exit(1);
        }
    }
    const double seconds = Seconds(Clock::now() - start) / count;
    posix_spawn_file_actions_destroy(&quiet);
    return seconds;
}

struct Client {
    const char* name;
    int perRound;       // connections of each driver in a round at 10 data sources
    int perRoundLarge;  // and at 5,000, where the peer's connection costs a parse per key
    std::function<double(const char*, int)> secondsPer;
};

void Measure(const Client& client, int dataSources, int rounds) {
    const int perRound = dataSources > 10 ? client.perRoundLarge : client.perRound;
    std::vector<double> ratios, ours, peer;
    for (int round = 0; round < rounds; ++round) {
        double oursSeconds = 0, peerSeconds = 0;
        if (round % 2 == 0) {
            oursSeconds = client.secondsPer(gOurs.c_str(), perRound);
            peerSeconds = client.secondsPer(gPeer.c_str(), perRound);
        } else {
            peerSeconds = client.secondsPer(gPeer.c_str(), perRound);
            oursSeconds = client.secondsPer(gOurs.c_str(), perRound);
        }
        ours.push_back(oursSeconds);
        peer.push_back(peerSeconds);
        ratios.push_back(oursSeconds / peerSeconds);
    }
    std::printf("%-7s %6d  %8.1f  %8.1f   %5.2f  %5.2f  %5.2f\n", client.name, dataSources, Median(ours) * 1e6,
                Median(peer) * 1e6, *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string only = argc > 2 ? argv[2] : "";  // one client's name: loop, pyodbc or isql
    if (!fs::exists(kPeerDriver)) {
        std::fprintf(stderr, "SQLite's ODBC driver is not installed (scripts/install-deps.sh)\n");
        return 1;
    }
    const std::vector<Client> clients{{"loop", 200, 200, LoopSeconds}, {"pyodbc", 100, 20, PyodbcSeconds},
                                      {"isql", 20, 3, IsqlSeconds}};
    std::printf("client    DSNs  ours(us)  peer(us)   ratio min/median/max\n");
    for (int dataSources : {10, 5000}) {
        World world(dataSources);
        // The catalogue and the SQLite file are made by a first connection, outside the rounds.
        ConnectOnce(gOurs.c_str());
        ConnectOnce(gPeer.c_str());
        for (const auto& client : clients)
            if (only.empty() || only == client.name) Measure(client, dataSources, rounds);
    }
    return 0;
}
