// Clients that nobody here wrote, connecting through unixODBC to data sources that the library
// stored: isql, and Python's pyodbc. The drivers are registered as an installation registers
// them, with talsetup-register.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

// Registers the drivers, creates a catalogued database and stores two data sources, then lets isql
// and pyodbc connect through them in processes of their own. The fixture builds that state afresh
// for a test; Client picks the engine folder a program sees, and so whether SALES is found or
// refused. CreateDatabase packs its request by hand and sends it from inside the test process. A
// separate test checks the registration alone, by loading the libraries that odbcinst.ini names.
const std::string kBin = TALSETUP_BIN_DIR;

// A program of the system does not carry the sanitizer runtime that the build's libraries
// need; it is put in front of them, and Python's own allocations are not ours to judge.
std::string ProgramPrefix() {
#ifdef TALSETUP_SANITIZER_RUNTIME
    return "LD_PRELOAD=" TALSETUP_SANITIZER_RUNTIME " ASAN_OPTIONS=detect_leaks=0 ";
#else
    return "";
#endif
}

// Stores a 16-bit number low byte first: 300 (0x012C) becomes 2C 01. Both bytes have to lie within
// the record, which operator[] does not check, and a value above 65535 loses its upper bits.
void PutWord(std::vector<std::uint8_t>& record, std::size_t offset, std::size_t value) {
    record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Creates a named database in the sandbox's catalogue as the Create Database dialog does: a
// creation request (info code 4113) to the engine's utility library.
std::uint32_t CreateDatabase(const std::string& name, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "dict");
    std::filesystem::create_directories(folder / "data");
    const std::string dictionary = (folder / "dict").string();
    const std::string data = (folder / "data").string();
    const std::size_t n = name.size(), n1 = dictionary.size(), n2 = data.size();
    // 23 bytes besides the three texts: 16 before the name, a closing zero for each text, and two
    // length words of 2 bytes ahead of the data and dictionary folders. The zero fill supplies the
    // closing zeros.
    std::vector<std::uint8_t> record(n + n1 + n2 + 23, 0);
    PutWord(record, 0, n2);
    PutWord(record, 2, n1);
    record[5] = 1;  // integrity enforced
    record[6] = 1;  // create the dictionary files
    // A text's length word counts itself, the text and its closing zero. For SALES (n = 5) that is
    // 8 at offset 14, the name at 16 to 20, its zero at 21, and the next length word at 22, which
    // is n + 17.
    PutWord(record, 14, n + 3);
    std::copy(name.begin(), name.end(), record.begin() + 16);
    PutWord(record, n + 17, n2 + 3);
    std::copy(data.begin(), data.end(), record.begin() + static_cast<std::ptrdiff_t>(n + 19));
    PutWord(record, n + n2 + 20, n1 + 3);
    std::copy(dictionary.begin(), dictionary.end(), record.begin() + static_cast<std::ptrdiff_t>(n + n2 + 22));

    void* utility = dlopen((testenv::BuildLibDir() + "/libtalupi.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // A library that does not load, or lacks the function, yields 0xFFFF, so a caller that expects
    // 0 fails there.
    if (utility == nullptr) return 0xFFFF;
    using SetInfoFn = std::uint32_t(std::int32_t, std::uint16_t, std::uint16_t, std::uint32_t, void*);
    auto* setInfo = reinterpret_cast<SetInfoFn*>(dlsym(utility, "_DBUSetInfo$20"));
    const std::uint32_t status =
        setInfo != nullptr ? setInfo(-1, 1, 4113, static_cast<std::uint32_t>(record.size()), record.data()) : 0xFFFF;
    dlclose(utility);
    return status & 0xFFFF;
}

class OutsideClients : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(sandbox.Root() / "etc" / "odbcinst.ini");
        auto registered = sandbox.RunProgram(kBin + "/talsetup-register --lib-dir " + testenv::BuildLibDir());
        ASSERT_EQ(registered.status, 0) << registered.output;
        // Comes before the adds: an add looks its database up, so SALES has to be in the catalogue
        // by then.
        ASSERT_EQ(CreateDatabase("SALES", sandbox.Root() / "sales"), 0u);
        for (const auto& [dsn, database] : {std::pair{"Demo", "DEMODATA"}, std::pair{"Sales", "SALES"}}) {
            std::string attributes = Attributes({std::string("DSN=") + dsn, std::string("DBQ=") + database});
            ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str())) << dsn;
        }
        testenv::WriteFile(otherEngine / "engine.ini", "server=yes\n");
    }

    // Runs a client against the sandbox's engine, or against another engine whose catalogue
    // does not hold SALES.
    OdbcSandbox::Run Client(const std::string& commandLine, bool otherEngineRuns = false) const {
        const std::string dataDir = otherEngineRuns ? otherEngine.string() : sandbox.DataDir().string();
        // The assignments stand in front of the command, so they hold for that client only and the
        // test process keeps its own environment. The stored data sources are the same for both
        // engines.
        return sandbox.RunProgram(ProgramPrefix() + "KSTR_DATA_DIR='" + dataDir + "' " + commandLine);
    }
    static std::string Python(const std::string& dsn) {
        // The shell gets the script in single quotes, so neither it nor dsn may contain one. A
        // refused connection is caught and printed, which leaves the exit status at 0; the tests
        // therefore compare the output.
        return "/usr/bin/python3 -c '\n"
               "import pyodbc\n"
               "try:\n"
               "    c = pyodbc.connect(\"DSN=" + dsn + "\")\n"
               "    print(\"connected\", c.getinfo(pyodbc.SQL_DBMS_NAME), c.getinfo(pyodbc.SQL_DATABASE_NAME))\n"
               "    c.close()\n"
               "except pyodbc.Error as e:\n"
               "    print(\"refused\", e.args[0], e.args[1])\n"
               "'";
    }

    OdbcSandbox sandbox;
    // Initialised from sandbox, so it has to stay declared after it.
    std::filesystem::path otherEngine = sandbox.Root() / "other-engine";
};

const std::string kUncatalogued =
    "[Kestrine][ODBC Client Interface][Engine]The database \"SALES\" is not in the engine's catalogue";

TEST_F(OutsideClients, IsqlConnectsToStoredDataSources) {
    for (const char* dsn : {"Demo", "Sales"}) {
        auto run = Client(std::string("isql -v ") + dsn + " < /dev/null");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Connected!"), std::string::npos) << run.output;
    }
}

TEST_F(OutsideClients, IsqlGetsTheDriversStateAndMessageForAnUncataloguedDatabase) {
    auto run = Client("isql -v Sales < /dev/null", true);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("[08004]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kUncatalogued), std::string::npos) << run.output;
}

TEST_F(OutsideClients, PyodbcConnectsToStoredDataSources) {
    auto demo = Client(Python("Demo"));
    EXPECT_EQ(demo.output, "connected Kestrine DEMODATA\n");
    auto sales = Client(Python("Sales"));
    EXPECT_EQ(sales.output, "connected Kestrine SALES\n");
}

TEST_F(OutsideClients, PyodbcGetsTheDriversStateAndMessageForAnUncataloguedDatabase) {
    auto run = Client(Python("Sales"), true);
    // pyodbc prints the native error after the text: the engine's status is there once.
    EXPECT_EQ(run.output, "refused 08004 [08004] " + kUncatalogued + " (2301) (SQLDriverConnect)\n");
}

// After the registration, every file that odbcinst.ini names is there and loads.
TEST(Registration, EveryFileOdbcinstNamesExistsAndLoads) {
    OdbcSandbox sandbox;
    std::filesystem::remove(sandbox.Root() / "etc" / "odbcinst.ini");
    auto registered = sandbox.RunProgram(kBin + "/talsetup-register --lib-dir " + testenv::BuildLibDir());
    ASSERT_EQ(registered.status, 0) << registered.output;
    // Keys missing from a section are skipped below, so without this count a section that names no
    // file would pass.
    int files = 0;
    for (const char* driver : {odbcenv::kDriver, odbcenv::kClientDriver}) {
        auto section = OdbcSandbox::ReadSection(sandbox.Root() / "etc" / "odbcinst.ini", driver);
        ASSERT_TRUE(section) << driver;
        for (const char* key : {"Driver", "Setup", "Setup64"}) {
            auto named = section->find(key);
            if (named == section->end()) continue;
            ++files;
            ASSERT_TRUE(std::filesystem::exists(named->second)) << driver << " " << key << ": " << named->second;
            void* library = dlopen(named->second.c_str(), RTLD_NOW | RTLD_LOCAL);
            EXPECT_NE(library, nullptr) << named->second << ": " << dlerror();
            if (library != nullptr) dlclose(library);
        }
    }
    EXPECT_EQ(files, 4) << "both drivers, and the setup library twice";
}

}  // namespace
