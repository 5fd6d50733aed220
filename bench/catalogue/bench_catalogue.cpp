// The Setup dialog's view of a large catalogue: the count and the names list of 3,000 named
// databases, and DSN validation's lookup of one of them. The catalogue is seeded once, through
// the same requests, in a private data folder that lives for the run.
// BM_CreateBeside/N: one Create Database request of an unbound database whose dictionary folder
// N databases share already (topped up in one transaction before the size runs); the database
// made is taken out again, untimed, so that every create is beside N.
#include "engine/catalogue.h"

#include "catalogue_seed.h"
#include "test_env.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kCreated = 3000;
constexpr WORD kKind = 5;

std::string DatabaseName(DWORD index) {
    char name[DATABASE_NAME_SLOT + 1];
    std::snprintf(name, sizeof name, "BENCH%05lu", static_cast<unsigned long>(index));
    return name;
}

// Unbound databases sharing one dictionary folder: creating them writes no files.
bool SeedCatalogue(const std::filesystem::path& dataDir) {
    const std::string folder = (dataDir / "shared").string();
    std::filesystem::create_directories(folder);
    for (DWORD i = 0; i < kCreated; ++i) {
        NamedDatabaseFlags flags{};
        flags.integrityEnforced = 1;
        const std::string name = DatabaseName(i);
        if (CreateNamedDatabase(-1, kKind, name.c_str(), &flags, static_cast<DWORD>(folder.size()), folder.c_str(),
                                static_cast<DWORD>(folder.size()), folder.c_str()) != 0)
            return false;
    }
    return true;
}

void BM_ListCatalogue(benchmark::State& state) {
    std::vector<char> names;
    for (auto _ : state) {
        DWORD count = 0;
        if (GetNamedDatabaseCount(-1, kKind, &count) != 0) {
            state.SkipWithError("count failed");
            break;
        }
        names.assign(count * DATABASE_NAME_SLOT + 1, 0);
        DWORD length = count * DATABASE_NAME_SLOT;
        const WORD status = GetNamedDatabaseList(-1, kKind, &length, names.data());
        if (status != 0 && status != STATUS_LIST_TRUNCATED) {
            state.SkipWithError("list failed");
            break;
        }
        benchmark::DoNotOptimize(names.data());
        state.counters["names"] = static_cast<double>(length / DATABASE_NAME_SLOT);
    }
}
BENCHMARK(BM_ListCatalogue)->Unit(benchmark::kMillisecond);

void BM_LookUpDatabase(benchmark::State& state) {
    const std::string name = DatabaseName(kCreated / 2);
    for (auto _ : state) {
        char nameBuffer[DATABASE_NAME_BUFFER] = {};
        name.copy(nameBuffer, name.size());
        NamedDatabaseFlags flags{};
        char dictionary[256] = {};
        char data[513] = {};
        DWORD dictionaryLength = sizeof dictionary;
        DWORD dataLength = sizeof data;
        if (GetNamedDatabaseInfo(-1, kKind, nameBuffer, &flags, &dictionaryLength, dictionary, &dataLength, data) != 0) {
            state.SkipWithError("lookup failed");
            break;
        }
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_LookUpDatabase)->Unit(benchmark::kMicrosecond);

testenv::TempDir* gRoot = nullptr;

std::filesystem::path DataDir() { return *gRoot / "data"; }

// Makes the folder's sharers, beyond the 3,000 seeded in their own folder, number `count`.
bool TopUpSharers(const std::filesystem::path& folder, unsigned count) {
    static unsigned sharers = 0;
    if (count <= sharers) return true;
    std::vector<std::string> names;
    for (unsigned i = sharers; i < count; ++i) names.push_back("SHARER" + std::to_string(i));
    sharers = count;
    return enginetest::AddNamedDatabases(folder, names);
}

bool Forget(const std::string& name) {
    sqlite3* db = nullptr;
    bool done = sqlite3_open((DataDir() / "catalogue.db").c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, ("DELETE FROM named_database WHERE name = '" + name + "'").c_str(), nullptr,
                             nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

void BM_CreateBeside(benchmark::State& state) {
    const auto sharers = static_cast<unsigned>(state.range(0));
    const std::string folder = DataDir().string();
    if (!TopUpSharers(DataDir(), sharers)) {
        state.SkipWithError("seeding the sharers failed");
        return;
    }
    const std::string name = "CREATED";
    for (auto _ : state) {
        NamedDatabaseFlags flags{};
        flags.integrityEnforced = 1;
        if (CreateNamedDatabase(-1, kKind, name.c_str(), &flags, static_cast<DWORD>(folder.size()), folder.c_str(),
                                static_cast<DWORD>(folder.size()), folder.c_str()) != 0) {
            state.SkipWithError("create failed");
            break;
        }
        state.PauseTiming();
        if (!Forget(name)) state.SkipWithError("the created database stays");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateBeside)->Arg(10)->Arg(1000)->Arg(70000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    testenv::TempDir root;
    gRoot = &root;
    testenv::ScopedEnv components("KSTR_COMPONENT_DIR", testenv::BuildLibDir());
    testenv::ScopedEnv data("KSTR_DATA_DIR", (root / "data").string());
    if (!SeedCatalogue(root / "data")) {
        std::fprintf(stderr, "seeding the catalogue failed\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
