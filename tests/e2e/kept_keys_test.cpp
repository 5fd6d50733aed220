// A configure request changes the keys it gives and nothing else: every other key of the
// section, ours or another tool's, comes back whole, however long and however many.
#include "odbc_sandbox.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <cstdio>
#include <ostream>

namespace {

using odbcenv::Attributes;
using odbcenv::OdbcSandbox;

// unixODBC reads odbc.ini a line of at most 1,000 characters at a time: the longest value that
// survives any write of the installer's, under a key of four letters and "=".
constexpr std::size_t kLongestValue = 994;

std::string Utf8Text(std::size_t bytes) {
    std::string text;
    while (text.size() + 2 <= bytes) text += "\xC3\xA9";  // é
    if (text.size() < bytes) text += "e";
    return text;
}

// The section as the installer writes it, so that a rewrite leaves it byte for byte.
std::string ToolSection(const std::string& openMode, const std::string& driver) {
    std::string text = "[Tool]\nDriver=" + driver + "\nDescription=" + Utf8Text(601) +
                       "\nDBQ=DEMODATA\nOpenMode=" + openMode + "\nTranslationDLL=\nTranslationOption=\nLong=" +
                       std::string(kLongestValue, 'x') + "\n";
    for (int i = 0; i < 300; ++i) {
        char key[16];
        std::snprintf(key, sizeof(key), "Key%03d", i);
        text += std::string(key) + "=value of another tool " + std::to_string(i) + "\n";
    }
    return text + "\n";
}

constexpr const char* kNeighbour = "[Neighbour]\nDriver=Other Tool\nDescription=Next door\n\n";

TEST(KeptKeys, ConfigureKeepsEveryKeyItDoesNotGiveByteForByte) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), ToolSection("0", odbcenv::kDriver) + kNeighbour);

    const std::string attributes = Attributes({"DSN=Tool", "OpenMode=1"});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, odbcenv::kDriver, attributes.c_str()));

    EXPECT_EQ(testenv::ReadFile(sandbox.UserIni()),
              ToolSection("1", testenv::BuildLibDir() + "/libtalclidr.so") + kNeighbour);
}

TEST(KeptKeys, OnlyAGivenValueIsCutAtACharacterBoundary) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), ToolSection("0", odbcenv::kDriver));
    testenv::ScopedEnv locale("LC_ALL", "C.UTF-8");

    // A character that straddles byte 512 is left out whole.
    const std::string attributes = Attributes({"DSN=Tool", "Description=a" + Utf8Text(600)});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, odbcenv::kDriver, attributes.c_str()));

    auto section = OdbcSandbox::ReadSection(sandbox.UserIni(), "Tool");
    ASSERT_TRUE(section);
    EXPECT_EQ((*section)["Description"], "a" + Utf8Text(510));
    EXPECT_EQ((*section)["Long"], std::string(kLongestValue, 'x'));
    EXPECT_EQ((*section)["Key299"], "value of another tool 299");
}

// Sections of odbc.ini as other tools leave them, configured with a new description: every
// key but the description and the driver stays as it was. Rows come from the fuzzer too.
struct StoredSection {
    const char* name;
    std::string stored;
    odbcenv::Section kept;  // the keys besides Description and Driver after the configure
};

void PrintTo(const StoredSection& row, std::ostream* out) { *out << row.name; }

class ConfigureKeeps : public ::testing::TestWithParam<StoredSection> {};

TEST_P(ConfigureKeeps, EveryKeyItDoesNotGive) {
    OdbcSandbox sandbox;
    testenv::WriteFile(sandbox.UserIni(), GetParam().stored);

    const std::string attributes = Attributes({"DSN=Kept", "Description=New one"});
    ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, odbcenv::kDriver, attributes.c_str()));

    auto section = OdbcSandbox::ReadSection(sandbox.UserIni(), "Kept");
    ASSERT_TRUE(section);
    odbcenv::Section expected = GetParam().kept;
    expected["Description"] = "New one";
    expected["Driver"] = testenv::BuildLibDir() + "/libtalclidr.so";
    EXPECT_EQ(*section, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ConfigureKeeps,
    ::testing::Values(
        StoredSection{"Usual", "[Kept]\nDriver=x\nDBQ=DEMODATA\nOpenMode=-4\nTrace=On\n",
                      {{"DBQ", "DEMODATA"}, {"OpenMode", "-4"}, {"Trace", "On"}}},
        // The installer lists a key without a name first, as an empty name: no end of the list.
        StoredSection{"KeyWithoutANameFirst", "[Kept]\n=stray\nDriver=x\nDBQ=DEMODATA\nOpenMode=-4\nTrace=On\n",
                      {{"", "stray"}, {"DBQ", "DEMODATA"}, {"OpenMode", "-4"}, {"Trace", "On"}}}),
    [](const ::testing::TestParamInfo<StoredSection>& info) { return std::string(info.param.name); });

}  // namespace
