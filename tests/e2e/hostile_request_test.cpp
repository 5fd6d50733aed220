// Requests that would change the shape of odbc.ini, or store another data source than the one
// they name, through unixODBC's SQLConfigDataSource: each is refused with its installer error,
// and the file is byte for byte as it was.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>
#include <ostream>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

constexpr const char* kStored =
    "[Keep]\nDriver=Kestrine ODBC Engine Interface\nDescription=Kept\nDBQ=DEMODATA\n\n"
    "[Trail]\nDriver=Kestrine ODBC Engine Interface\nDescription=Stored\nDBQ=DEMODATA\n\n";

std::string BadName(const std::string& name) {
    return "'" + name +
           "' cannot be used as a data source name. Make sure that\nthe first character is a letter, that it "
           "contains at least\none non-blank character, and that it doesn't contain any of\nthe following "
           "characters: [ ] { } ( ) ? * = ! @ , ;";
}

std::string LineBreakIn(const std::string& key) {
    return "The value of " + key + " holds a line break, which would end its line of odbc.ini. Nothing was written.";
}

struct Hostile {
    const char* name;
    WORD request;
    std::vector<std::string> pairs;
    DWORD code;
    std::string text;
};

void PrintTo(const Hostile& value, std::ostream* out) { *out << value.name; }

class HostileRequest : public ::testing::TestWithParam<Hostile> {
protected:
    OdbcSandbox sandbox;
};

TEST_P(HostileRequest, IsRefusedWithItsErrorAndWritesNothing) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    const std::string attributes = Attributes(GetParam().pairs);
    EXPECT_FALSE(SQLConfigDataSource(nullptr, GetParam().request, odbcenv::kDriver, attributes.c_str()));

    const auto errors = odbcenv::InstallerErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, GetParam().code);
    EXPECT_EQ(errors.back().text, GetParam().text);
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), kStored);
}

const Hostile kHostile[] = {
    {"LineBreaksInDescriptionAddASection", ODBC_ADD_DSN,
     {"DSN=Demo", "DBQ=DEMODATA", "Description=x\n[Evil]\nDriver=/tmp/evil.so"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, LineBreakIn("Description")},
    {"LineBreakInTranslatorAddsADriver", ODBC_ADD_DSN,
     {"DSN=Demo", "DBQ=DEMODATA", "TranslationDLL=/t/x.so\nDriver=/tmp/evil.so"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, LineBreakIn("TranslationDLL")},
    {"CarriageReturnInAConfigure", ODBC_CONFIG_DSN, {"DSN=Keep", "Description=a\rb"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, LineBreakIn("Description")},
    {"LineBreakInTheDatabaseIsNotLookedUp", ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA\n[X]"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, LineBreakIn("DBQ")},
    {"LineBreakInTheReplicationMark", ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA", "ReplicationSystem=Yes\nX=1"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, LineBreakIn("ReplicationSystem")},
    {"LineBreakInTheName", ODBC_ADD_DSN, {"DSN=Nl\nX", "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     BadName("Nl\nX")},
    {"TabInTheName", ODBC_ADD_DSN, {"DSN=Tab\tName", "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     BadName("Tab\tName")},
    {"TrailingBlankWouldOverwriteAnother", ODBC_ADD_DSN, {"DSN=Trail ", "DBQ=DEMODATA"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, BadName("Trail ")},
    {"LeadingBlankWouldOverwriteAnother", ODBC_ADD_DSN, {"DSN= Trail", "DBQ=DEMODATA"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, BadName(" Trail")},
    {"TrailingBlankConfigure", ODBC_CONFIG_DSN, {"DSN=Keep ", "Description=Other"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, BadName("Keep ")},
    {"TrailingBlankWouldRemoveAnother", ODBC_REMOVE_DSN, {"DSN=Keep "}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     BadName("Keep ")},
    {"LineBreakInARemoval", ODBC_REMOVE_DSN, {"DSN=Keep\n"}, ODBC_ERROR_INVALID_KEYWORD_VALUE, BadName("Keep\n")},
    {"ForbiddenBracket", ODBC_ADD_DSN, {"DSN=Keep]", "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     BadName("Keep]")},
    {"NameLongerThanTheInstallerTakes", ODBC_ADD_DSN,
     {"DSN=" + std::string(33, 'N'), "DBQ=DEMODATA"}, ODBC_ERROR_INVALID_KEYWORD_VALUE,
     BadName(std::string(33, 'N'))},
};

INSTANTIATE_TEST_SUITE_P(Requests, HostileRequest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that stays within its line is stored as it was given, whatever it holds: a tab, a
// bracket that would open a header at the start of a line, a terminal's escape, DEL. unixODBC
// trims blanks at a value's ends as it reads; that is its reading, not a change of the file's
// shape, so such a value is stored too.
struct KeptValue {
    const char* name;
    std::string value;
    std::string read;  // what the file holds and odbcinst reads back
};

void PrintTo(const KeptValue& value, std::ostream* out) { *out << value.name; }

class ValueWithinItsLine : public ::testing::TestWithParam<KeptValue> {
protected:
    OdbcSandbox sandbox;
};

TEST_P(ValueWithinItsLine, IsStoredAsGivenAndReadBackByOdbcinst) {
    testenv::WriteFile(sandbox.UserIni(), kStored);
    const std::string attributes = Attributes({"DSN=Kept", "DBQ=DEMODATA", "Description=" + GetParam().value});
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str()));

    const std::string file = testenv::ReadFile(sandbox.UserIni());
    EXPECT_EQ(file.substr(0, std::string(kStored).size()), kStored);
    EXPECT_NE(file.find("\n[Kept]\n"), std::string::npos) << file;
    // unixODBC writes a value as it reads it, its blanks at the ends trimmed.
    EXPECT_NE(file.find("\nDescription=" + GetParam().read + "\n"), std::string::npos) << file;
    const auto run = sandbox.RunProgram("odbcinst -q -s -n Kept");
    EXPECT_NE(run.output.find("\nDescription=" + GetParam().read + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(sandbox.RunProgram("odbcinst -q -s").output, "[Keep]\n[Trail]\n[Kept]\n");
}

const KeptValue kKept[] = {
    {"TabInside", "Sales\tEast", "Sales\tEast"},
    {"BracketFirst", "[Evil]", "[Evil]"},
    {"WholeHeaderAfterABlank", " [Evil]", "[Evil]"},
    {"TerminalEscape", "a\x1b[2Jb", "a\x1b[2Jb"},
    {"Delete", "odd\x7F", "odd\x7F"},
    {"BlanksAndTabsAtTheEnds", " \tpadded\t ", "padded"},
};

INSTANTIATE_TEST_SUITE_P(Values, ValueWithinItsLine, ::testing::ValuesIn(kKept),
                         [](const auto& info) { return std::string(info.param.name); });

// The same through kestrine-dsn: a tab is stored, a line break is refused naming the key.
TEST(ValueThroughKestrineDsn, TabIsStoredLineBreakIsRefusedByItsKey) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), kStored);
    const std::string tool = TALSETUP_BIN_DIR "/kestrine-dsn add --silent ";

    const auto tab = sandbox.RunProgram(tool + "Tabbed DBQ=DEMODATA \"$(printf 'Description=Sales\\tEast')\" </dev/null");
    EXPECT_EQ(tab.status, 0) << tab.output;
    EXPECT_NE(sandbox.RunProgram("odbcinst -q -s -n Tabbed").output.find("\nDescription=Sales\tEast\n"),
              std::string::npos);

    const std::string before = testenv::ReadFile(sandbox.UserIni());
    const auto broken = sandbox.RunProgram(tool + "Broken DBQ=DEMODATA \"$(printf 'Description=a\\r[Evil]')\" </dev/null");
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_NE(broken.output.find("kestrine-dsn: " + LineBreakIn("Description") + "\n"), std::string::npos)
        << broken.output;
    EXPECT_EQ(broken.output.find("cannot be used as a data source name"), std::string::npos) << broken.output;
    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()), before);
}

}  // namespace
