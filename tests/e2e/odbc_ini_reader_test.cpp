// The tools' own reader of odbc.ini answers exactly what unixODBC's installer answers on the same
// file: a table of odd files, each asked for its section list, each section's keys and each
// value, once through SQLGetPrivateProfileString and once through the reader, and `kestrine-dsn
// show` printed beside `odbcinst -q -s -n`.
#include "dsn_list.h"
#include "odbc_ini.h"
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kstr::tools::OdbcIni;
using odbcenv::OdbcSandbox;
using namespace std::string_literals;

const std::string kTool = std::string(TALSETUP_BIN_DIR) + "/kestrine-dsn";

struct OddFile {
    const char* label;
    std::string text;
    std::vector<std::string> probes;  // section names to ask for besides the file's own
};

void PrintTo(const OddFile& row, std::ostream* out) { *out << row.label; }

// "a\0b\0\0" as a list.
std::vector<std::string> Split(const std::string& buffer, int length) {
    std::vector<std::string> items;
    if (length <= 0) return items;
    const char* at = buffer.data();
    while (*at != '\0') {
        items.emplace_back(at);
        at += items.back().size() + 1;
    }
    return items;
}

// What unixODBC answers: the file is named by its absolute path, which the installer opens as
// it stands (and whose answers it caches under that path only).
struct Installer {
    std::string file;

    int Ask(const char* section, const char* key, const char* fallback, std::string& buffer) const {
        buffer.assign(64 * 1024, '\0');
        return SQLGetPrivateProfileString(section, key, fallback, buffer.data(), static_cast<int>(buffer.size()),
                                          file.c_str());
    }
    std::optional<std::vector<std::string>> Sections() const {
        std::string buffer;
        int length = Ask(nullptr, nullptr, "", buffer);
        if (length < 0) return std::nullopt;
        return Split(buffer, length);
    }
    std::vector<std::string> Keys(const std::string& section) const {
        std::string buffer;
        return Split(buffer, Ask(section.c_str(), nullptr, "", buffer));
    }
    std::optional<std::string> Value(const std::string& section, const std::string& key) const {
        constexpr const char* kAbsent = "\x01(absent)";
        std::string buffer;
        Ask(section.c_str(), key.c_str(), kAbsent, buffer);
        std::string value(buffer.c_str());
        if (value == kAbsent) return std::nullopt;
        return value;
    }
};

class ReaderAnswersAsUnixOdbc : public testing::TestWithParam<OddFile> {};

TEST_P(ReaderAnswersAsUnixOdbc, ForEverySectionKeyAndValue) {
    const OddFile& row = GetParam();
    OdbcSandbox sandbox;
    const fs::path file = sandbox.Root() / (std::string(row.label) + ".ini");
    testenv::WriteFile(file, row.text);
    const Installer installer{file.string()};
    const OdbcIni reader = OdbcIni::Load(file);

    std::optional<std::vector<std::string>> sections = installer.Sections();
    ASSERT_EQ(reader.Readable(), sections.has_value());
    if (!sections) return;
    EXPECT_EQ(reader.SectionNames(), *sections);

    std::vector<std::string> names = *sections;
    names.insert(names.end(), row.probes.begin(), row.probes.end());
    for (const auto& section : reader.Sections()) names.push_back(section.name);
    for (const std::string& name : names) {
        SCOPED_TRACE("[" + name + "]");
        const std::vector<std::string> keys = installer.Keys(name);
        std::vector<std::string> readerKeys;
        for (const auto& key : kstr::tools::DataSourceKeys(reader, name)) {
            readerKeys.push_back(key.name);
            EXPECT_EQ(installer.Value(name, key.name), key.value) << key.name;
        }
        EXPECT_EQ(readerKeys, keys);
        // Every key any section holds, in other case too, and one nobody wrote.
        std::set<std::string> asked{"Missing", "driver", "DBQ"};
        for (const auto& section : reader.Sections())
            for (const auto& key : section.keys) asked.insert(key.name);
        for (const std::string& key : asked) EXPECT_EQ(reader.Value(name, key), installer.Value(name, key)) << key;
    }
}

// `odbcinst -q -s -n` beside `kestrine-dsn show` on the same user odbc.ini. odbcinst cuts a value
// at 499 characters; the files of this table hold none that long.
TEST_P(ReaderAnswersAsUnixOdbc, ShowPrintsWhatOdbcinstPrints) {
    const OddFile& row = GetParam();
    if (row.text.find('\0') != std::string::npos || row.text.size() > 900) GTEST_SKIP() << "not for odbcinst's buffers";
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), row.text);
    const OdbcIni reader = OdbcIni::Load(sandbox.UserIni());
    std::vector<std::string> names = reader.SectionNames();
    names.insert(names.end(), row.probes.begin(), row.probes.end());
    for (const std::string& name : names) {
        SCOPED_TRACE("[" + name + "]");
        auto expected = sandbox.RunProgram("odbcinst -q -s -h -n '" + name + "'");
        auto shown = sandbox.RunProgram("'" + kTool + "' show --user '" + name + "' 2>/dev/null");
        if (expected.status != 0) {
            EXPECT_NE(shown.status, 0) << shown.output;
            continue;
        }
        // odbcinst prints the name as asked for, show as stored.
        const std::string stored = reader.Find(name)->name;
        EXPECT_EQ(shown.output, "[" + stored + "]" + expected.output.substr(expected.output.find('\n')));
    }
}

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

INSTANTIATE_TEST_SUITE_P(
    Tools, ReaderAnswersAsUnixOdbc,
    testing::Values(
        OddFile{"DuplicatedKey", "[A]\nDriver=x\nkey=first\nKEY=second\nkey = third\n", {}},
        OddFile{"CaseOfNames", "[Alpha]\nDBQ=v\n[beta]\ndbq=w\n", {"ALPHA", "Beta", "gamma"}},
        OddFile{"Trimming", "[ Spaced  Name ]  \n \t Key \t=\t value with  inner \t \r\n\f\vk2=\v x \n", {"Spaced  Name"}},
        OddFile{"Comments", "# head\n; head\n\n[A]\n#k=1\n  ;k2=2\nk3=3 # not a comment\n; k3=4\n", {}},
        OddFile{"SectionListedTwice", "[A]\nk=1\n[B]\nk=b\n[a]\nk=2\nj=3\n[A]\nj=4\n", {}},
        OddFile{"OdbcDataSourcesSection", "[ODBC Data Sources]\nA=Some Driver\n[ODBC]\nTrace=No\n[A]\nk=1\n", {}},
        OddFile{"KeyWithoutEquals", "[A]\nlonely\nk=1\nequals==two\n", {}},
        OddFile{"EmptyKeyEndsTheKeys", "[A]\nk=1\n=orphan\nj=2\n", {}},
        OddFile{"EmptySectionNameEndsTheList", "[A]\nk=1\n[]\nx=1\n[B]\nk=2\n", {"B"}},
        OddFile{"UnclosedBracket", "[A\nk=1\n[B]x]\nj=2\n", {"B"}},
        OddFile{"CarriageReturns", "[A]\r\nk=1\r\n\r\n[B]\r\nj = 2 \r\n", {}},
        OddFile{"NoLastLineBreak", "[A]\nk=1", {}},
        OddFile{"EmptyFile", "", {"A"}},
        OddFile{"OnlyComments", "# nothing\n;here\n", {}},
        OddFile{"TextBeforeTheFirstSection", "k=1\n[A]\nj=2\n", {"A"}},
        OddFile{"IndentedFirstSection", "  [A]\nk=1\n", {"A"}},
        OddFile{"IndentedLaterSection", "[A]\nk=1\n   [B]\nj=2\n", {}},
        OddFile{"NulInALine", "[A]\nk=ab\0cd\nj=1\n[B\0C]\nz=1\n"s, {"B"}},
        // unixODBC reads 999 bytes of a line at a time: the rest is a line of its own, here a
        // key of its own and a section of its own.
        OddFile{"LongValue", "[A]\nk=" + Repeat('v', 1200) + "\nj=1\n", {}},
        OddFile{"LongLineHidesASection", "[A]\nDescription=" + Repeat('d', 999 - 12) + "[Injected]\nk=1\n", {"Injected"}},
        OddFile{"LineOf999", "[A]\nk=" + Repeat('v', 997) + "\nj=1\n", {}},
        OddFile{"LongSectionName", "[" + Repeat('n', 1100) + "]\nk=1\n", {}}),
    [](const testing::TestParamInfo<OddFile>& info) { return std::string(info.param.label); });

}  // namespace
