// A silent add of a data source through unixODBC's SQLConfigDataSource (which loads the setup
// library, checks the engine and the database, and writes the keys one by one), beside
// unixODBC's own `odbcinst -i -s` writing the same keys from a template, on an odbc.ini that
// already holds 10 or 1,000 data sources. Run: build/bin/bench_store
#include <odbcinst.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

int Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SilentAddThroughConfigDataSource(benchmark::State& state) {
    World().Fill(static_cast<int>(state.range(0)));
    const char attributes[] = "DSN=Bench\0DBQ=DEMODATA\0";
    for (auto _ : state) {
        if (!SQLConfigDataSource(nullptr, ODBC_ADD_DSN, kDriver, attributes)) state.SkipWithError("add failed");
    }
}

void SilentAddWithKestrineDsn(benchmark::State& state) {
    World().Fill(static_cast<int>(state.range(0)));
    const std::vector<std::string> command{std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn", "add", "Bench",
                                           "DBQ=DEMODATA"};
    for (auto _ : state) {
        if (Spawn(command) != 0) state.SkipWithError("kestrine-dsn failed");
    }
}

void SameKeysWithOdbcinst(benchmark::State& state) {
    World().Fill(static_cast<int>(state.range(0)));
    const std::vector<std::string> command{"odbcinst", "-i", "-s", "-h", "-f", (World().root / "template.ini").string()};
    for (auto _ : state) {
        if (Spawn(command) != 0) state.SkipWithError("odbcinst failed");
    }
}

BENCHMARK(SilentAddThroughConfigDataSource)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SilentAddWithKestrineDsn)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SameKeysWithOdbcinst)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
