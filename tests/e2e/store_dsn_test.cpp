// Silent add and configure requests through unixODBC's SQLConfigDataSource, read back from the
// files and with unixODBC's own odbcinst.
#include "odbc_sandbox.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <ostream>
#include <odbcinst.h>

#include <dlfcn.h>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;
using odbcenv::Section;

// Pairs the add and configure codes of one scope with the file they write to. A row that mixed the
// scopes would make the tests read the wrong file.
struct Scope {
    const char* name;
    WORD add;
    WORD configure;
    bool system;
};

void PrintTo(const Scope& value, std::ostream* out) { *out << value.name; }

// The tests run once for the user's file and once for the system's. Ini is the file a request must
// write, and OtherIni the one it must leave alone.
class SilentStore : public ::testing::TestWithParam<Scope> {
protected:
    std::filesystem::path Ini() const { return GetParam().system ? sandbox.SystemIni() : sandbox.UserIni(); }
    std::filesystem::path OtherIni() const { return GetParam().system ? sandbox.UserIni() : sandbox.SystemIni(); }
    // The null window makes the request silent. The attribute list is held in a local string, so
    // its bytes stay valid for the length of the call.
    BOOL Request(WORD request, const std::vector<std::string>& pairs) {
        std::string attributes = Attributes(pairs);
        return SQLConfigDataSource(nullptr, request, odbcenv::kDriver, attributes.c_str());
    }
    static std::string ClientDriver() { return testenv::BuildLibDir() + "/libtalclidr.so"; }

    OdbcSandbox sandbox;
};

TEST_P(SilentStore, AddWritesTheDefaultsAndTheClientDriver) {
    ASSERT_TRUE(Request(GetParam().add, {"DSN=Demo", "DBQ=DEMODATA"}));
    auto section = OdbcSandbox::ReadSection(Ini(), "Demo");
    ASSERT_TRUE(section);
    // The whole section is compared, so a seventh key fails too; ReplicationSystem must not appear
    // when it was not given. Description defaults to the driver's name, and Driver is the client
    // library's path, not that name.
    EXPECT_EQ(*section, (Section{{"Description", odbcenv::kDriver},
                                 {"DBQ", "DEMODATA"},
                                 {"OpenMode", "0"},
                                 {"TranslationDLL", ""},
                                 {"TranslationOption", ""},
                                 {"Driver", ClientDriver()}}));
    EXPECT_FALSE(OdbcSandbox::ReadSection(OtherIni(), "Demo"));
}

TEST_P(SilentStore, AddWritesReplicationOnlyWhenGiven) {
    // The database is given in lower case, and the request names a Driver of its own. The checks
    // below expect the catalogue's spelling for the one and the client library for the other.
    ASSERT_TRUE(Request(GetParam().add, {"DSN=Replica", "DBQ=demodata", "ReplicationSystem=Yes",
                                         "Description=Copy", "OpenMode=1", "Driver=/ignored/given.so"}));
    auto section = OdbcSandbox::ReadSection(Ini(), "Replica");
    ASSERT_TRUE(section);
    EXPECT_EQ((*section)["ReplicationSystem"], "Yes");
    EXPECT_EQ((*section)["DBQ"], "DEMODATA") << "as the catalogue spells it";
    EXPECT_EQ((*section)["Description"], "Copy");
    EXPECT_EQ((*section)["OpenMode"], "1");
    EXPECT_EQ((*section)["Driver"], ClientDriver());
}

TEST_P(SilentStore, RefusedRequestsWriteNothing) {
    // Created before the requests, so that a message box shown by one of them would be recorded
    // here.
    talwin::ScriptedFrontEnd frontEnd;
    // The five refusals in turn: no database, a database the catalogue does not know, a name that
    // begins with a digit, a name with a semicolon, and no name.
    EXPECT_FALSE(Request(GetParam().add, {"DSN=NameOnly"}));
    EXPECT_FALSE(Request(GetParam().add, {"DSN=Nowhere", "DBQ=NOSUCHDATABASE"}));
    EXPECT_FALSE(Request(GetParam().add, {"DSN=9Lives", "DBQ=DEMODATA"}));
    EXPECT_FALSE(Request(GetParam().add, {"DSN=Semi;colon", "DBQ=DEMODATA"}));
    EXPECT_FALSE(Request(GetParam().add, {"DBQ=DEMODATA"}));
    EXPECT_EQ(testenv::ReadFile(Ini()), "");
    EXPECT_TRUE(frontEnd.MessageBoxes().empty()) << "a silent request shows no message of its own";
}

TEST_P(SilentStore, AcceptedNamesInTheUsersLocale) {
    // The library takes the user's locale when it is loaded: a UTF-8 one here.
    testenv::ScopedEnv locale("LC_ALL", "C.UTF-8");
    ASSERT_TRUE(Request(GetParam().add, {"DSN=Blanks inside too", "DBQ=DEMODATA"}));
    // The two bytes C3 89 are É in UTF-8, a letter, so the name may begin with it. C2 B9 below is
    // the superscript one, which is refused as a first character.
    ASSERT_TRUE(Request(GetParam().add, {"DSN=\xC3\x89mile", "DBQ=DEMODATA"}));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "Blanks inside too"));
    EXPECT_TRUE(OdbcSandbox::ReadSection(Ini(), "\xC3\x89mile"));
    EXPECT_FALSE(Request(GetParam().add, {"DSN=\xC2\xB9st", "DBQ=DEMODATA"})) << "a superscript one is no letter";
}

TEST_P(SilentStore, ConfigureChangesOnlyWhatItGives) {
    // DBQ names a database the catalogue does not know: a lookup would refuse the request.
    testenv::WriteFile(Ini(), "[Kept]\nDriver=" + std::string(odbcenv::kDriver) +
                                  "\nDescription=Old\nDBQ=GONE\nOpenMode=-4\nTranslationDLL=/t/x.so\n"
                                  "TranslationOption=7\nReplicationSystem=Yes\nTrace=On\n");
    ASSERT_TRUE(Request(GetParam().configure, {"DSN=Kept", "Description=New"}));
    auto section = OdbcSandbox::ReadSection(Ini(), "Kept");
    ASSERT_TRUE(section);
    // Seven of the eight keys were in the file before, and Trace is not one of the driver's own.
    // Description takes the given value and Driver becomes the client library's path, while the
    // rest stay, although GONE could not be looked up.
    EXPECT_EQ(*section, (Section{{"Description", "New"},
                                 {"DBQ", "GONE"},
                                 {"OpenMode", "-4"},
                                 {"TranslationDLL", "/t/x.so"},
                                 {"TranslationOption", "7"},
                                 {"ReplicationSystem", "Yes"},
                                 {"Trace", "On"},
                                 {"Driver", ClientDriver()}}));
}

TEST_P(SilentStore, ConfigureWithUnknownDatabaseIsRefused) {
    testenv::WriteFile(Ini(), "[Kept]\nDriver=x\nDBQ=DEMODATA\n");
    // The catalogue is asked once the request itself gives a DBQ. The refusal must leave the
    // stored database in place.
    EXPECT_FALSE(Request(GetParam().configure, {"DSN=Kept", "DBQ=NOSUCHDATABASE"}));
    EXPECT_EQ((*OdbcSandbox::ReadSection(Ini(), "Kept"))["DBQ"], "DEMODATA");
}

TEST_P(SilentStore, ExistingDataSourceIsOverwrittenWithoutAsking) {
    testenv::WriteFile(Ini(), "[Demo]\nDriver=x\nDescription=Before\nDBQ=OTHER\n");
    talwin::ScriptedFrontEnd frontEnd;
    // An add through the installer replaces a stored data source of the same name. Description and
    // DBQ both take the new values, and no box asks first.
    ASSERT_TRUE(Request(GetParam().add, {"DSN=Demo", "DBQ=DEMODATA", "Description=After"}));
    auto section = OdbcSandbox::ReadSection(Ini(), "Demo");
    ASSERT_TRUE(section);
    EXPECT_EQ((*section)["Description"], "After");
    EXPECT_EQ((*section)["DBQ"], "DEMODATA");
    EXPECT_TRUE(frontEnd.MessageBoxes().empty());
}

TEST_P(SilentStore, RoundTripReadBackWithOdbcinst) {
    // odbcinst reads the system's data sources with -l and the user's with -h, so the listing
    // cannot be satisfied by the other file.
    const std::string scope = GetParam().system ? " -l" : " -h";
    ASSERT_TRUE(Request(GetParam().add, {"DSN=Round Trip", "DBQ=DEMODATA"}));
    auto listed = sandbox.RunProgram("odbcinst -q -s" + scope);
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("[Round Trip]"), std::string::npos) << listed.output;

    // The configure gives a description alone, so the output below has to show the new text beside
    // the database and driver stored by the add.
    ASSERT_TRUE(Request(GetParam().configure, {"DSN=Round Trip", "Description=Configured"}));
    auto shown = sandbox.RunProgram("odbcinst -q -s" + scope + " -n 'Round Trip'");
    EXPECT_NE(shown.output.find("Description=Configured"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("DBQ=DEMODATA"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("Driver=" + ClientDriver()), std::string::npos) << shown.output;

    std::string remove = Attributes({"DSN=Round Trip"});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, GetParam().system ? ODBC_REMOVE_SYS_DSN : ODBC_REMOVE_DSN,
                                    odbcenv::kDriver, remove.c_str()));
    auto after = sandbox.RunProgram("odbcinst -q -s" + scope);
    EXPECT_EQ(after.output.find("[Round Trip]"), std::string::npos) << after.output;
    EXPECT_FALSE(OdbcSandbox::ReadSection(Ini(), "Round Trip"));
}

INSTANTIATE_TEST_SUITE_P(Scopes, SilentStore,
                         ::testing::Values(Scope{"User", ODBC_ADD_DSN, ODBC_CONFIG_DSN, false},
                                           Scope{"System", ODBC_ADD_SYS_DSN, ODBC_CONFIG_SYS_DSN, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// unixODBC refuses request codes it does not know, so these go to the library's entry directly.
TEST(SilentStoreRequestCodes, UnlistedCodesAreConfigureRequests) {
    OdbcSandbox sandbox;
    // Driver=x and the unknown database GONE are enough for a configure that names neither: the
    // request still succeeds and GONE is still there at the end.
    testenv::WriteFile(sandbox.UserIni(), "[Kept]\nDriver=x\nDBQ=GONE\n");
    void* library = dlopen((testenv::BuildLibDir() + "/libtalsetup.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using ConfigDsnEntry = BOOL (*)(HWND, WORD, LPCSTR, LPCSTR);
    // The entry is looked up by name and called through a pointer, so its signature here must
    // match the library's by hand; the compiler cannot check it.
    auto configDsn = reinterpret_cast<ConfigDsnEntry>(dlsym(library, "ConfigDSN"));
    ASSERT_NE(configDsn, nullptr);

    std::string attributes = Attributes({"DSN=Kept", "Description=Seven"});
    EXPECT_TRUE(configDsn(nullptr, 7, odbcenv::kDriver, attributes.c_str()));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Kept"))["Description"], "Seven");
    // 0xFFFF is the largest value a WORD can hold. The temporary attribute string lives until the
    // end of this full expression, so its pointer is valid during the call.
    EXPECT_TRUE(configDsn(nullptr, 0xFFFF, odbcenv::kDriver, Attributes({"DSN=Kept", "Description=Max"}).c_str()));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Kept"))["Description"], "Max");
    // A null list is never parsed: a configure request without a name stores nothing.
    EXPECT_FALSE(configDsn(nullptr, ODBC_CONFIG_DSN, odbcenv::kDriver, nullptr));
    EXPECT_EQ((*OdbcSandbox::ReadSection(sandbox.UserIni(), "Kept"))["DBQ"], "GONE");
    dlclose(library);
}

}  // namespace
