// Loading and unloading the setup library as the ODBC installer does for every ConfigDSN
// call: dlopen runs the attach work (the utility library is bound through the services
// component, with its loader context and event log), dlclose the detach work (it is released
// again). A private data folder keeps the event log and the catalogue out of the user's.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

const std::string kLibrary = std::string(BENCH_LIB_DIR) + "/libtalsetup.so";

class PrivateDataDir {
public:
    PrivateDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talsetup-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        setenv("KSTR_DATA_DIR", path_.c_str(), 1);
    }
    ~PrivateDataDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PrivateDataDir(const PrivateDataDir&) = delete;
    PrivateDataDir& operator=(const PrivateDataDir&) = delete;

private:
    std::string path_;
};

void BM_LoadAndUnloadSetupLibrary(benchmark::State& state) {
    PrivateDataDir data;
    std::int64_t stayedLoaded = 0;
    for (auto _ : state) {
        void* library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            state.SkipWithError(dlerror());
            break;
        }
        dlclose(library);
        // A library that does not really unload would make the next dlopen free of its attach work.
        if (void* still = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            ++stayedLoaded;
            dlclose(still);
        }
    }
    state.counters["stayed_loaded"] = static_cast<double>(stayedLoaded);
}
BENCHMARK(BM_LoadAndUnloadSetupLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
