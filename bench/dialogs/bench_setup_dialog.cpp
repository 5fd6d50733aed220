// The time a user waits for the DSN Setup dialog of a new data source over a catalogue of
// 3,000 named databases and more: from DialogBoxParamA until the modal loop first waits for
// input, which covers the dialog's creation, its initialisation, the catalogue's count and names
// list and the filling of the database box. The first 3,000 are seeded through the creation
// request, in a private data folder that lives for the run; each larger size is topped up in one
// transaction before it runs. BM_OpenSetupDialog/N: N named databases in all, the engine's own
// two among them; 65,535 is the most the count can say.
#include "core/attributes.h"
#include "core/config_dsn.h"
#include "dialogs/setup_dialog.h"
#include "catalogue_seed.h"
#include "engine/catalogue.h"
#include "odbc_sandbox.h"
#include "resources/resource.h"

#include <talwin/frontend.h>
#include <talwin/resources.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

extern const talwin::ResourceTable gModuleResources;

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kCreated = 3000;
constexpr WORD kKind = 1;

// A user who is not there: the first wait for input notes the time and ends the dialog.
class FirstWait : public talwin::FrontEnd {
public:
    int ShowMessageBox(const talwin::MessageBoxRequest& request) override {
        std::fprintf(stderr, "unexpected message: %s\n", request.text.c_str());
        ++messages;
        return IDOK;
    }
    bool WaitForInput(HWND) override {
        reached = Clock::now();
        return false;
    }

    Clock::time_point reached;
    int messages = 0;
};

bool SeedCatalogue(const std::filesystem::path& dataDir) {
    const std::string folder = (dataDir / "shared").string();
    std::filesystem::create_directories(folder);
    for (DWORD i = 0; i < kCreated; ++i) {
        char name[DATABASE_NAME_SLOT + 1];
        std::snprintf(name, sizeof name, "BENCH%05lu", static_cast<unsigned long>(i));
        NamedDatabaseFlags flags{};
        flags.integrityEnforced = 1;
        if (CreateNamedDatabase(-1, kKind, name, &flags, static_cast<DWORD>(folder.size()), folder.c_str(),
                                static_cast<DWORD>(folder.size()), folder.c_str()) != 0)
            return false;
    }
    return true;
}

std::filesystem::path gDataDir;

// The catalogue holds the two engine databases and the 3,000 seeded ones; tops it up to `total`.
bool TopUp(DWORD total) {
    static DWORD held = kCreated + 2;
    if (total <= held) return total == held;
    std::vector<std::string> names;
    for (DWORD i = held; i < total; ++i) names.push_back("MORE" + std::to_string(i));
    held = total;
    return enginetest::AddNamedDatabases(gDataDir, names);
}

void BM_OpenSetupDialog(benchmark::State& state) {
    if (!TopUp(static_cast<DWORD>(state.range(0)))) {
        state.SkipWithError("the catalogue cannot be topped up to this size");
        return;
    }
    state.counters["databases"] = static_cast<double>(state.range(0));
    FirstWait user;
    talwin::FrontEnd* previous = talwin::SetFrontEnd(&user);
    HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 80, 24, nullptr, nullptr,
                                  nullptr, nullptr);
    for (auto _ : state) {
        ghAttributes = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DsnAttributes));
        gpAttributes = static_cast<DsnAttributes*>(GlobalLock(ghAttributes));
        const auto start = Clock::now();
        const INT_PTR result = DialogBoxParamA(ghInstance, MAKEINTRESOURCEA(IDD_DSN_SETUP), parent, SetupDlgProc, 0);
        GlobalUnlock(ghAttributes);
        GlobalFree(ghAttributes);
        if (result != IDCANCEL || user.messages != 0) {
            state.SkipWithError("the dialog did not open cleanly");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(user.reached - start).count());
    }
    DestroyWindow(parent);
    talwin::SetFrontEnd(previous);
}
BENCHMARK(BM_OpenSetupDialog)
    ->Arg(kCreated + 2)
    ->Arg(60000)
    ->Arg(65535)
    ->Arg(65536)
    ->Arg(66500)
    ->Arg(70000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    odbcenv::OdbcSandbox sandbox;
    testenv::ScopedEnv components("KSTR_COMPONENT_DIR", testenv::BuildLibDir());
    setlocale(LC_ALL, "C.UTF-8");
    ghInstance = talwin::ModuleFromAddress(reinterpret_cast<const void*>(&SeedCatalogue));
    talwin::RegisterModuleResources(ghInstance, &gModuleResources);
    gszDriver = odbcenv::kDriver;
    gfNewDSN = TRUE;
    gnEngineKind = kKind;
    ghEngineSession = -1;
    gDataDir = sandbox.DataDir();
    if (!SeedCatalogue(sandbox.DataDir())) {
        std::fprintf(stderr, "seeding the catalogue failed\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
