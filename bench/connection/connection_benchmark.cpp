// The Test button's connection test beside a bare SQLDriverConnect of the same string, through
// unixODBC's Driver Manager, the client driver and the stand-in engine: for a catalogued
// database (the connection is made and closed) and for an unknown one (refused, its record
// read). The difference between the two is the library's own cost. Run: build/bin/bench_connection
#include "core/attributes.h"
#include "core/config_dsn.h"
#include "dialogs/test_connection.h"

#include <talwin/frontend.h>
#include <talwin/resources.h>

#include <sqlext.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern const talwin::ResourceTable gModuleResources;

namespace fs = std::filesystem;

namespace {

const char* const kDatabases[] = {"DEMODATA", "NOSUCH"};

// A user who presses OK on every box, and whose screen keeps nothing.
class SilentUser : public talwin::FrontEnd {
public:
    int ShowMessageBox(const talwin::MessageBoxRequest&) override { return IDOK; }
};

// One private unixODBC world and one attribute record for the process.
struct World {
    fs::path root;
    SilentUser user;
    HGLOBAL record = nullptr;

    World() {
        std::string pattern = (fs::temp_directory_path() / "talsetup-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "etc");
        fs::create_directories(root / "data");
        const std::string lib = TALSETUP_BUILD_LIB_DIR;
        std::ofstream(root / "etc" / "odbcinst.ini")
            << "[Kestrine ODBC Client Interface]\nDriver=" << lib << "/libtalclidr.so\n";
        std::ofstream(root / "etc" / "odbc.ini");
        std::ofstream(root / "odbc.ini");
        std::ofstream(root / "data" / "engine.ini") << "server=yes\n";
        setenv("ODBCSYSINI", (root / "etc").c_str(), 1);
        setenv("ODBCINI", (root / "odbc.ini").c_str(), 1);
        setenv("KSTR_DATA_DIR", (root / "data").c_str(), 1);

        ghInstance = talwin::ModuleFromAddress(reinterpret_cast<const void*>(&kDatabases));
        talwin::RegisterModuleResources(ghInstance, &gModuleResources);
        talwin::SetFrontEnd(&user);
        record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DsnAttributes));
        gpAttributes = static_cast<DsnAttributes*>(GlobalLock(record));
    }
    ~World() {
        talwin::SetFrontEnd(nullptr);
        GlobalUnlock(record);
        GlobalFree(record);
        std::error_code error;
        fs::remove_all(root, error);
    }

    void Use(const char* database) const {
        CopyAttrValue(gpAttributes->slot[KEY_DBQ].value, database);
        gpAttributes->slot[KEY_TRANSLATEDLL].value[0] = '\0';
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// What an application does for the same test without the library: the same ODBC 2 calls on
// the same string, reading the records of a refusal.
bool BareConnect(const char* database) {
    char text[CONNECT_STRING_SIZE];
    ComposeTestConnectString(text, database, "");
    HENV henv = SQL_NULL_HENV;
    HDBC hdbc = SQL_NULL_HDBC;
    SQLAllocEnv(&henv);
    SQLAllocConnect(henv, &hdbc);
    UCHAR completed[300];
    SWORD completedLength = 0;
    RETCODE result = SQLDriverConnect(hdbc, nullptr, reinterpret_cast<UCHAR*>(text), SQL_NTS, completed,
                                      sizeof completed, &completedLength, SQL_DRIVER_COMPLETE);
    const bool connected = SQL_SUCCEEDED(result);
    if (connected) {
        SQLDisconnect(hdbc);
    } else {
        UCHAR state[6], message[512];
        SDWORD native = 0;
        SWORD length = 0;
        while (SQLError(henv, hdbc, SQL_NULL_HSTMT, state, &native, message, 511, &length) == SQL_SUCCESS) {
        }
    }
    SQLFreeConnect(hdbc);
    SQLFreeEnv(henv);
    return connected;
}

void BareDriverConnect(benchmark::State& state) {
    const char* database = kDatabases[state.range(0)];
    TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(BareConnect(database));
    state.SetLabel(database);
}

void TestButton(benchmark::State& state) {
    const char* database = kDatabases[state.range(0)];
    TheWorld().Use(database);
    HWND dialog = reinterpret_cast<HWND>(&TheWorld());
    for (auto _ : state) benchmark::DoNotOptimize(TestConnection(dialog));
    state.SetLabel(database);
}

BENCHMARK(BareDriverConnect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(TestButton)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
