// What storing a data source through the library costs beside unixODBC's own odbcinst writing
// the same keys, paired in one run: each iteration times ours and odbcinst's back to back (in
// turn first), on an odbc.ini that holds 10, 1,000 or 5,000 data sources. The time reported is
// ours; "odbcinst_ms" is odbcinst's and "ratio" ours over odbcinst's, summed over the pairs.
//   Add        SQLConfigDataSource(ODBC_ADD_DSN) from this program beside `odbcinst -i -s`
//   Configure  SQLConfigDataSource(ODBC_CONFIG_DSN), the description alone, beside `odbcinst -i -s`
//   Remove     SQLConfigDataSource(ODBC_REMOVE_DSN) beside `odbcinst -u -s -n`
//   KestrineDsnAdd  `kestrine-dsn add --silent` beside `odbcinst -i -s`
// Each of ours includes everything a caller pays: unixODBC loading the setup library, the
// engine check, the database lookup, the lock of odbc.ini and the installer's calls.
// The same program is built twice: bench_store with the machine's installer, whichever release
// it is, and bench_store_locking with the test suite's locking stand-in in its place (which
// kestrine-dsn then loads too), the installer that holds its configuration lock across
// ConfigDSN. odbcinst is always the machine's own; the context line "installer" names its
// release.
// Run: build/bin/bench_store, build/bin/bench_store_locking
#include <odbcinst.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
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

// The folder of the locking stand-in when it is this process's installer, else empty.
std::string LockingInstallerFolder() {
    void* marker = dlsym(RTLD_DEFAULT, "LockingInstallerViolationCount");
    Dl_info info{};
    if (marker == nullptr || dladdr(marker, &info) == 0 || info.dli_fname == nullptr) return {};
    return fs::path(info.dli_fname).parent_path().string();
}

// The first line of `odbcinst --version`: the machine's installer release.
std::string InstallerRelease() {
    std::string line;
    if (FILE* pipe = popen("odbcinst --version 2>&1", "r")) {
        std::array<char, 256> buffer{};
        if (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) line = buffer.data();
        pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Runs a program quietly; `environment` (NAME=value) is added in front of this process's own.
bool Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    std::vector<char*> envp;
    for (const auto& setting : environment) envp.push_back(const_cast<char*>(setting.c_str()));
    for (char** setting = environ; *setting != nullptr; ++setting) envp.push_back(*setting);
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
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
// kestrine-dsn loads the installer this process has: the stand-in is put first in its path.
bool KestrineDsnAdd() {
    static const std::string lockingFolder = LockingInstallerFolder();
    std::vector<std::string> environment;
    if (!lockingFolder.empty()) environment.push_back("LD_LIBRARY_PATH=" + lockingFolder);
    return Spawn({std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn", "add", "--silent", "Bench", "DBQ=DEMODATA"},
                 environment);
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
    benchmark::AddCustomContext("installer", InstallerRelease() + (LockingInstallerFolder().empty()
                                                                        ? ""
                                                                        : ", behind the locking stand-in"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
