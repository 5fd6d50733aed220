// Requests that start a process of their own, each beside the same request of unixODBC's
// odbcinst, paired in one run on an odbc.ini of 10, 1,000 and 5,000 data sources:
//   list, list --json, show   kestrine-dsn beside `odbcinst -q -s` (one parse of the file)
//   host add, configure, remove
//                             a fresh C program's one SQLConfigDataSource (fresh_host) beside
//                             `odbcinst -i -s` and `odbcinst -u -s`
//   kestrine-dsn add          `kestrine-dsn add --silent` beside `odbcinst -i -s`
//   bare add, bare remove     the same fresh host with a setup library that only writes through
//                             the installer (bare_setup.c): what loading any setup library costs
// Each pair runs ours and the peer back to back, which one first alternating, each after its
// untimed preparation (the data source removed before an add, stored before a configure or a
// remove); the wall time of a whole process is taken from its start to its reaping. A table
// row gives the medians of both and the min, median and max of the pairs' ratios, ours / peer.
// Run: build/bin/bench_startup [FILTER] [PAIRS] [SIZES]
//   FILTER: a part of a row's name; SIZES: the data-source counts to run, as "10,1000"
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
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kDriver = "Kestrine ODBC Engine Interface";
constexpr const char* kBareDriver = "Bench Bare Setup";
const std::string kBin = TALSETUP_BIN_DIR;
const std::string kLib = TALSETUP_BUILD_LIB_DIR;

using Arguments = std::vector<std::string>;

// A private unixODBC world and engine data folder for this process and the programs it starts.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "talsetup-startup-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(root_ / "etc");
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "data");
        std::ofstream(root_ / "etc" / "odbcinst.ini")
            << "[" << kDriver << "]\nDriver=" << kLib << "/libtalclidr.so\nSetup=" << kLib
            << "/libtalsetup.so\nSetup64=" << kLib << "/libtalsetup.so\n\n"
            << "[Kestrine ODBC Client Interface]\nDriver=" << kLib << "/libtalclidr.so\n\n"
            << "[" << kBareDriver << "]\nDriver=" << BENCH_BARE_SETUP << "\nSetup=" << BENCH_BARE_SETUP << "\n";
        std::ofstream(root_ / "etc" / "odbc.ini");
        std::ofstream(root_ / "data" / "engine.ini") << "server=yes\n";
        std::ofstream(root_ / "template.ini") << "[Bench]\nDriver=" << kDriver
                                              << "\nDescription=Bench\nDBQ=DEMODATA\nOpenMode=0\n"
                                                 "TranslationDLL=\nTranslationOption=\n";
        setenv("ODBCSYSINI", (root_ / "etc").c_str(), 1);
        setenv("ODBCINI", (root_ / "home" / ".odbc.ini").c_str(), 1);
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("KSTR_DATA_DIR", (root_ / "data").c_str(), 1);
        setenv("TALSETUP_TERMINAL", "none", 1);
        unsetenv("ODBCINSTINI");
        unsetenv("KSTR_COMPONENT_DIR");
    }
    ~Sandbox() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // `count` data sources as the setup library stores them, and one of another driver among them.
    void Fill(int count) const {
        std::ofstream out(root_ / "home" / ".odbc.ini", std::ios::trunc);
        for (int i = 1; i <= count; ++i) {
            out << "[Source " << i << "]\nDriver=" << kDriver << "\nDescription=Data source " << i
                << "\nDBQ=DEMODATA\nOpenMode=0\nTranslationDLL=\nTranslationOption=\n\n";
            if (i == count / 2) out << "[Other]\nDriver=Another Driver\nDatabase=x\n\n";
        }
    }
    std::string Template() const { return (root_ / "template.ini").string(); }

private:
    fs::path root_;
};

// Runs a program with its output thrown away; the wall time from its start to its reaping.
double Run(const Arguments& arguments, bool& ok) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Measure {
    std::string name;
    Arguments ours;
    Arguments peer;
    std::vector<Arguments> prepare;  // before each of the two, untimed
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Pair(const Measure& measure, int size, int pairs) {
    bool ok = true;
    std::vector<double> ours;
    std::vector<double> peer;
    std::vector<double> ratios;
    // The first pair warms the page cache and is not counted.
    for (int round = -1; round < pairs; ++round) {
        double times[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (turn == 0) == (round % 2 == 0);
            bool prepared = true;  // a preparation may find nothing to do
            for (const auto& step : measure.prepare) Run(step, prepared);
            times[oursNow ? 0 : 1] = Run(oursNow ? measure.ours : measure.peer, ok);
        }
        if (round < 0) continue;
        ours.push_back(times[0]);
        peer.push_back(times[1]);
        ratios.push_back(times[0] / times[1]);
    }
    std::printf("%-20s %6d %8.2f %8.2f   %5.2f %5.2f %5.2f%s\n", measure.name.c_str(), size, Median(ours),
                Median(peer), *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
                *std::max_element(ratios.begin(), ratios.end()), ok ? "" : "   (a request failed)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view filter = argc > 1 ? argv[1] : "";
    const int pairsAsked = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string sizesAsked = argc > 3 ? "," + std::string(argv[3]) + "," : "";
    Sandbox sandbox;
    const std::string dsn = kBin + "/kestrine-dsn";
    const std::string host = kBin + "/fresh_host";
    const Arguments odbcinstAdd = {"odbcinst", "-i", "-s", "-h", "-f", sandbox.Template()};
    const Arguments odbcinstRemove = {"odbcinst", "-u", "-s", "-h", "-n", "Bench"};
    const Arguments odbcinstList = {"odbcinst", "-q", "-s"};
    // Before an add: odbcinst -u fails on a data source that is not there, which is all right.
    const Arguments& absent = odbcinstRemove;
    const std::vector<Measure> measures = {
        {"list", {dsn, "list"}, odbcinstList, {}},
        {"list --json", {dsn, "list", "--json"}, odbcinstList, {}},
        {"show", {dsn, "show", "Source 1"}, odbcinstList, {}},
        {"host add", {host, "add", kDriver, "DSN=Bench", "DBQ=DEMODATA"}, odbcinstAdd, {absent}},
        {"host configure", {host, "configure", kDriver, "DSN=Bench", "Description=Configured"}, odbcinstAdd,
         {odbcinstAdd}},
        {"host remove", {host, "remove", kDriver, "DSN=Bench"}, odbcinstRemove, {odbcinstAdd}},
        {"kestrine-dsn add", {dsn, "add", "--silent", "Bench", "DBQ=DEMODATA"}, odbcinstAdd, {absent}},
        {"bare add",
         {host, "add", kBareDriver, "DSN=Bench", "Description=Bench", "DBQ=DEMODATA", "OpenMode=0", "TranslationDLL=",
          "TranslationOption="},
         odbcinstAdd, {absent}},
        {"bare remove", {host, "remove", kBareDriver, "DSN=Bench"}, odbcinstRemove, {odbcinstAdd}},
    };
    std::printf("%-20s %6s %8s %8s   %s\n", "request", "DSNs", "ours ms", "peer ms", "ratio min median max");
    for (const auto& [size, pairs] : {std::pair{10, 41}, std::pair{1000, 15}, std::pair{5000, 7}}) {
        if (!sizesAsked.empty() && sizesAsked.find("," + std::to_string(size) + ",") == std::string::npos) continue;
        sandbox.Fill(size);
        for (const auto& measure : measures)
            if (measure.name.find(filter) != std::string::npos) Pair(measure, size, pairsAsked > 0 ? pairsAsked : pairs);
    }
    return 0;
}
