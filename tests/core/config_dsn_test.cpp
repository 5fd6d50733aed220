// ConfigDSN called directly, as a program that loads the setup library itself would: request
// codes the installer never passes on (it hands the user codes with its system mode set), the
// globals of the call and the release of its record on every path.
#include "library_fixture.h"

#include "odbc_sandbox.h"

#include <talwin/memory.h>

#include <clocale>
#include <ostream>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

constexpr const char* kDriverName = "Kestrine ODBC Engine Interface";
// OpenMode is -4 here because a new data source gets 0; a configure that wrongly filled in
// defaults would change it visibly.
constexpr const char* kStored = "[Kept]\nDriver=Kestrine ODBC Engine Interface\nDBQ=DEMODATA\nOpenMode=-4\n\n";

// Gives each test its own sandbox whose user ini file already holds [Kept], and calls ConfigDSN
// without an owner window.
class ConfigDsnCall : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::UseLibraryResources();
        setlocale(LC_ALL, "C.UTF-8");
        testenv::WriteFile(sandbox.UserIni(), kStored);
    }
    // The attribute list is held in a local so that the pointer passed on stays valid for the
    // whole call.
    BOOL Call(WORD request, const std::vector<std::string>& pairs) {
        const std::string attributes = Attributes(pairs);
        return ConfigDSN(nullptr, request, kDriverName, attributes.c_str());
    }
    std::optional<odbcenv::Section> Stored(const std::string& name) const {
        return OdbcSandbox::ReadSection(sandbox.UserIni(), name);
    }

    OdbcSandbox sandbox;
};

TEST_F(ConfigDsnCall, SystemAddIsAnAdd) {
    ASSERT_TRUE(Call(ODBC_ADD_SYS_DSN, {"DSN=Fresh", "DBQ=DEMODATA"}));
    auto fresh = Stored("Fresh");
    ASSERT_TRUE(fresh);
    EXPECT_EQ((*fresh)["OpenMode"], "0") << "the defaults of a new data source";
    EXPECT_EQ((*fresh)["Description"], kDriverName);
    // The same request without DBQ must fail before anything is written, which the lookup of
    // NoDatabase confirms.
    EXPECT_FALSE(Call(ODBC_ADD_SYS_DSN, {"DSN=NoDatabase"})) << "a new data source needs its database";
    EXPECT_FALSE(Stored("NoDatabase"));
}

TEST_F(ConfigDsnCall, SystemConfigureIsAConfigure) {
    ASSERT_TRUE(Call(ODBC_CONFIG_SYS_DSN, {"DSN=Kept", "Description=Five"}));
    auto kept = Stored("Kept");
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)["Description"], "Five");
    EXPECT_EQ((*kept)["OpenMode"], "-4") << "no defaults for a configured data source";
    // Uses count because operator[] would insert the missing key and so could not tell absent from
    // empty.
    EXPECT_EQ(kept->count("TranslationDLL"), 0u);
}

TEST_F(ConfigDsnCall, SystemRemoveIsARemove) {
    ASSERT_TRUE(Call(ODBC_REMOVE_SYS_DSN, {"DSN=Kept"}));
    EXPECT_FALSE(Stored("Kept"));
}

TEST_F(ConfigDsnCall, OriginalNameIsTheNameGiven) {
    ASSERT_TRUE(Call(ODBC_CONFIG_DSN, {"DSN=Kept", "Description=Same name"}));
    EXPECT_STREQ(gszOriginalDSN, "Kept");
    // The second call names no data source; the global must then be emptied and not keep "Kept"
    // from the call before.
    EXPECT_FALSE(Call(ODBC_CONFIG_DSN, {"Description=No name"}));
    EXPECT_STREQ(gszOriginalDSN, "");
}

TEST_F(ConfigDsnCall, EveryCallGivesItsRecordBack) {
    // The calls below mix requests that succeed with ones that are refused, plus a null attribute
    // list. Their results are ignored on purpose: whichever way each one leaves ConfigDSN, the
    // number of global blocks must return to this starting value.
    const std::size_t before = talwin::GlobalBlockCount();
    Call(ODBC_ADD_DSN, {"DSN=Fresh", "DBQ=DEMODATA"});
    Call(ODBC_ADD_DSN, {"DSN=9Lives", "DBQ=DEMODATA"});
    Call(ODBC_CONFIG_DSN, {"DSN=Kept", "Description=x"});
    Call(ODBC_REMOVE_DSN, {"DSN=Fresh"});
    Call(ODBC_REMOVE_DSN, {"DSN=Bad\n"});
    ConfigDSN(nullptr, ODBC_CONFIG_DSN, kDriverName, nullptr);
    EXPECT_EQ(talwin::GlobalBlockCount(), before);
}

}  // namespace
