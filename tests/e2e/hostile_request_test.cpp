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

std::string ControlCharacterIn(const std::string& key) {
    return "The value of " + key + " holds a line break or another control character.";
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
     ODBC_ERROR_INVALID_KEYWORD_VALUE, ControlCharacterIn("Description")},
    {"LineBreakInTranslatorAddsADriver", ODBC_ADD_DSN,
     {"DSN=Demo", "DBQ=DEMODATA", "TranslationDLL=/t/x.so\nDriver=/tmp/evil.so"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, ControlCharacterIn("TranslationDLL")},
    {"CarriageReturnInAConfigure", ODBC_CONFIG_DSN, {"DSN=Keep", "Description=a\rb"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, ControlCharacterIn("Description")},
    {"DeleteInTheOpenMode", ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA", "OpenMode=0\x7F"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, ControlCharacterIn("OpenMode")},
    {"LineBreakInTheDatabaseIsNotLookedUp", ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA\n[X]"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, ControlCharacterIn("DBQ")},
    {"LineBreakInTheReplicationMark", ODBC_ADD_DSN, {"DSN=Demo", "DBQ=DEMODATA", "ReplicationSystem=Yes\nX=1"},
     ODBC_ERROR_INVALID_KEYWORD_VALUE, ControlCharacterIn("ReplicationSystem")},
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

}  // namespace
