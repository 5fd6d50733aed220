// What storing a data source through the library costs beside unixODBC's own odbcinst writing
// the same keys, paired in one run: each iteration times ours and odbcinst's back to back (in
// turn first), on an odbc.ini that holds 10, 1,000 or 5,000 data sources. The time reported is
// ours; "odbcinst_ms" is odbcinst's and "ratio" ours over odbcinst's, summed over the pairs.
//   Add        SQLConfigDataSource(ODBC_ADD_DSN) from this program beside `odbcinst -i -s`
//   Configure  SQLConfigDataSource(ODBC_CONFIG_DSN), the description alone, beside `odbcinst -i -s`
//   Remove     SQLConfigDataSource(ODBC_REMOVE_DSN) beside `odbcinst -u -s -n`
//   KestrineDsnAdd  `kestrine-dsn add` beside `odbcinst -i -s`
// Each of ours includes everything a caller pays: unixODBC loading the setup library, the
// engine check, the database lookup, the lock of odbc.ini and the installer's calls.
// Run: build/bin/bench_store
#include <odbcinst.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kDriver = "Kestrine ODBC Engine Interface";

// One private unixODBC world for the process: unixODBC reads ODBCSYSINI only once.
struct Sandbox {
    fs::path root;

    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "talsetup-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "etc");
        fs::create_directories(root / "home");
        fs::create_directories(root / "data");
        const std::string lib = TALSETUP_BUILD_LIB_DIR;
        std::ofstream(root / "etc" / "odbcinst.ini")
            << "[" << kDriver << "]\nDriver=" << lib << "/libtalclidr.so\nSetup=" << lib
            << "/libtalsetup.so\nSetup64=" << lib << "/libtalsetup.so\n";
        std::ofstream(root / "etc" / "odbc.ini");
        std::ofstream(root / "data" / "engine.ini") << "server=yes\n";
        setenv("ODBCSYSINI", (root / "etc").c_str(), 1);
        setenv("ODBCINI", (root / "home" / ".odbc.ini").c_str(), 1);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("KSTR_DATA_DIR", (root / "data").c_str(), 1);
        std::ofstream(root / "template.ini") << "[Bench]\nDriver=" << kDriver
                                             << "\nDescription=Bench\nDBQ=DEMODATA\nOpenMode=0\n"
                                                "TranslationDLL=\nTranslationOption=\n";
    }
    ~Sandbox() {
        std::error_code error;
        fs::remove_all(root, error);
    }

    // An odbc.ini of `count` data sources besides the one the benchmark writes.
    void Fill(int count) const {
        std::ofstream out(root / "home" / ".odbc.ini", std::ios::trunc);
        for (int i = 0; i < count; ++i)
            out << "[Stored " << i << "]\nDriver=" << kDriver << "\nDescription=Stored\nDBQ=DEMODATA\n"
                << "OpenMode=0\nTranslationDLL=\nTranslationOption=\n\n";
    }
};

Sandbox& World() {
    static Sandbox sandbox;
    return sandbox;
}

bool Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ConfigDataSource(WORD request, const char* attributes) {
    return SQLConfigDataSource(nullptr, request, kDriver, attributes) != 0;
}

bool OdbcinstAdd() {
    return Spawn({"odbcinst", "-i", "-s", "-h", "-f", (World().root / "template.ini").string()});
}
bool OdbcinstRemove() { return Spawn({"odbcinst", "-u", "-s", "-h", "-n", "Bench"}); }
bool HostAdd() { return ConfigDataSource(ODBC_ADD_DSN, "DSN=Bench\0DBQ=DEMODATA\0"); }
bool HostConfigure() { return ConfigDataSource(ODBC_CONFIG_DSN, "DSN=Bench\0Description=Configured\0"); }
bool HostRemove() { return ConfigDataSource(ODBC_REMOVE_DSN, "DSN=Bench\0"); }
bool KestrineDsnAdd() {
    return Spawn({std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn", "add", "Bench", "DBQ=DEMODATA"});
}

double Milliseconds(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times `ours` and `theirs` in pairs; `prepare` (untimed) runs before each of them.
void Paired(benchmark::State& state, const std::function<bool()>& ours, const std::function<bool()>& theirs,
            const std::function<bool()>& prepare) {
    World().Fill(static_cast<int>(state.range(0)));
    double oursTotal = 0;
    double theirsTotal = 0;
    bool ok = true;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursTime = 0;
        double theirsTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            prepare();
            if ((turn == 0) == oursFirst) oursTime = Milliseconds(ours, ok);
            else theirsTime = Milliseconds(theirs, ok);
        }
        oursFirst = !oursFirst;
        oursTotal += oursTime;
        theirsTotal += theirsTime;
        state.SetIterationTime(oursTime / 1000.0);
    }
    if (!ok) state.SkipWithError("a request failed");
    const double pairs = static_cast<double>(state.iterations());
    state.counters["odbcinst_ms"] = theirsTotal / pairs;
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
}

bool Nothing() { return true; }

void Add(benchmark::State& state) { Paired(state, HostAdd, OdbcinstAdd, Nothing); }
void Configure(benchmark::State& state) { Paired(state, HostConfigure, OdbcinstAdd, OdbcinstAdd); }
void Remove(benchmark::State& state) { Paired(state, HostRemove, OdbcinstRemove, OdbcinstAdd); }
void KestrineDsnAddBesideOdbcinst(benchmark::State& state) { Paired(state, KestrineDsnAdd, OdbcinstAdd, Nothing); }

// Each measure at each size, with as many pairs as keep a run of the whole program to minutes.
void Register(const char* name, void (*measure)(benchmark::State&)) {
    for (auto [size, pairs] : {std::pair{10, 100}, std::pair{1000, 20}, std::pair{5000, 6}})
        benchmark::RegisterBenchmark(name, measure)->Arg(size)->Iterations(pairs)->Unit(benchmark::kMillisecond)->UseManualTime();
}

}  // namespace

int main(int argc, char** argv) {
    Register("Add", Add);
    Register("Configure", Configure);
    Register("Remove", Remove);
    Register("KestrineDsnAdd", KestrineDsnAddBesideOdbcinst);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
