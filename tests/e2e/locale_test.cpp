// The library follows the user's locale with a locale of its own and never changes the
// caller's: a program that set no locale is still in "C" after its call. Where the user's
// locale is C or POSIX the library's text rules are those of C.UTF-8.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>
#include <odbcinst.h>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

BOOL Add(const std::vector<std::string>& pairs) {
    const std::string attributes = Attributes(pairs);
    return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, odbcenv::kDriver, attributes.c_str());
}

TEST(CallersLocale, AProgramThatSetNoLocaleIsStillInCAndTheLibraryReadsUtf8) {
    OdbcSandbox sandbox;
    testenv::ScopedEnv userLocale("LC_ALL", "C");
    ASSERT_STREQ(setlocale(LC_ALL, nullptr), "C");

    // "é" takes bytes 511 and 512: a cut at 512 leaves it out whole.
    ASSERT_TRUE(Add({"DSN=\xC3\x89t\xC3\xA9", "DBQ=DEMODATA", "Description=" + std::string(511, 'a') + "\xC3\xA9"}));

    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE) << "no thread locale left behind";
    auto section = OdbcSandbox::ReadSection(sandbox.UserIni(), "\xC3\x89t\xC3\xA9");
    ASSERT_TRUE(section) << "a name that begins with a letter beyond ASCII";
    EXPECT_EQ((*section)["Description"], std::string(511, 'a'));
}

TEST(CallersLocale, AUserLocaleBeyondCIsNotTakenOverByTheProcess) {
    OdbcSandbox sandbox;
    testenv::ScopedEnv userLocale("LC_ALL", "C.UTF-8");
    EXPECT_TRUE(Add({"DSN=Demo", "DBQ=DEMODATA"}));
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(MB_CUR_MAX, 1u);
}

TEST(CallersLocale, AThreadLocaleOfTheCallersOwnIsPutBack) {
    OdbcSandbox sandbox;
    locale_t mine = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_NE(mine, static_cast<locale_t>(0));
    uselocale(mine);
    EXPECT_TRUE(Add({"DSN=Demo", "DBQ=DEMODATA"}));
    EXPECT_FALSE(Add({"DSN=9Lives", "DBQ=DEMODATA"}));
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), mine);
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(mine);
}

}  // namespace
