// The client driver's reader of connection strings: what it makes of each string, and what
// it refuses to guess at.
#include "connection_string.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using kstr::clidr::Attribute;
using kstr::clidr::MalformedString;

// Feeds connection strings to the parser, checks that composed attributes parse back to the same
// value, and looks keywords up in a parsed list. The parser answers with a variant, either the
// attributes in the order written or a malformed-string record with a position, so the tests check
// which one is held before reading it. The read cases are rows of a table run by one parameterised
// test, and a row states either the expected pairs or the expected position.
struct ReadCase {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> pairs;  // empty with `malformedAt` set: refused
    // Position 0 is a real answer, as for "=a", so npos and not zero marks a row that must parse.
    std::size_t malformedAt = std::string::npos;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ConnectionStringRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConnectionStringRead, GivesThePairsOrRefuses) {
    const ReadCase& c = GetParam();
    auto parsed = kstr::clidr::ParseConnectionString(c.text);
    if (c.malformedAt != std::string::npos) {
        ASSERT_TRUE(std::holds_alternative<MalformedString>(parsed));
        EXPECT_EQ(std::get<MalformedString>(parsed).position, c.malformedAt);
        return;
    }
    // The streamed reason is evaluated only when the assertion fails, so the get does not throw on
    // a good parse.
    ASSERT_TRUE(std::holds_alternative<std::vector<Attribute>>(parsed)) << std::get<MalformedString>(parsed).reason;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& attribute : std::get<std::vector<Attribute>>(parsed)) pairs.emplace_back(attribute.keyword, attribute.value);
    EXPECT_EQ(pairs, c.pairs);
}

// Positions count from zero. Where something is missing, the position is the end of the text:
// "DBQ={abc;X=1" has 12 characters and gives 12, and "DBQ=a;JUNK" gives 10. Where a character is
// wrong, it is that character's own index, as 5 for the brace in "DBQ=a}b".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringRead,
    ::testing::Values(
        ReadCase{"TheTestString", "DRIVER={Kestrine ODBC Client Interface};DBQ=SALES;TranslationDLL=;",
                 {{"DRIVER", "Kestrine ODBC Client Interface"}, {"DBQ", "SALES"}, {"TranslationDLL", ""}}},
        ReadCase{"NoClosingSemicolon", "DSN=x;DBQ=y", {{"DSN", "x"}, {"DBQ", "y"}}},
        ReadCase{"BlanksAroundUnbracedAreDropped", "  DBQ = SALES ; UID=a", {{"DBQ", "SALES"}, {"UID", "a"}}},
        ReadCase{"EmptyPairsAreSkipped", ";;DBQ=a;;", {{"DBQ", "a"}}},
        ReadCase{"EqualsInsideAValue", "DBQ=a=b", {{"DBQ", "a=b"}}},
        ReadCase{"BracedValueKeepsSemicolonsAndBlanks", "DBQ={ a;DRIVER=x };TranslationDLL=;",
                 {{"DBQ", " a;DRIVER=x "}, {"TranslationDLL", ""}}},
        ReadCase{"DoubledClosingBrace", "DBQ={a}}b}}};X=1", {{"DBQ", "a}b}"}, {"X", "1"}}},
        ReadCase{"OpeningBraceInsideBraces", "DBQ={a{b}", {{"DBQ", "a{b"}}},
        ReadCase{"BlanksAfterTheClosingBrace", "DBQ={a}  ;X=1", {{"DBQ", "a"}, {"X", "1"}}},
        ReadCase{"UnclosedBrace", "DBQ={abc;X=1", {}, 12},
        ReadCase{"TextAfterTheClosingBrace", "DBQ={a}b;X=1", {}, 7},
        ReadCase{"BraceInAnUnbracedValue", "DBQ=a}b", {}, 5},
        ReadCase{"KeywordWithoutEquals", "DBQ=a;JUNK", {}, 10},
        ReadCase{"EmptyKeyword", "=a", {}, 0},
        ReadCase{"ReservedCharacterInKeyword", "DB{Q=a", {}, 2}),
    [](const auto& info) { return info.param.name; });

TEST(ConnectionStringCompose, BracesOnlyWhatMustBeBraced) {
    using kstr::clidr::ComposeAttribute;
    EXPECT_EQ(ComposeAttribute("DBQ", "SALES"), "DBQ=SALES;");
    EXPECT_EQ(ComposeAttribute("TranslationDLL", ""), "TranslationDLL=;");
    // The semicolon forces braces. Inside them only the closing brace is doubled, so {x} becomes
    // {x}} and the final closing brace makes three in a row.
    EXPECT_EQ(ComposeAttribute("DBQ", "a;DRIVER={x}"), "DBQ={a;DRIVER={x}}};");
    // Without braces the parser would drop the leading blank.
    EXPECT_EQ(ComposeAttribute("DBQ", " a"), "DBQ={ a};");
    // What is composed reads back as it was.
    for (std::string value : {"a}}b", "{", "}", " ; ", "x=y"}) {
        auto parsed = kstr::clidr::ParseConnectionString(ComposeAttribute("K", value));
        ASSERT_TRUE(std::holds_alternative<std::vector<Attribute>>(parsed)) << value;
        EXPECT_EQ(std::get<std::vector<Attribute>>(parsed).at(0).value, value);
    }
}

TEST(ConnectionStringFind, TheFirstOfAKeywordCountsWhateverItsCase) {
    // Both attributes stay in the parsed list; the choice between them is made by the lookup.
    auto parsed = std::get<std::vector<Attribute>>(kstr::clidr::ParseConnectionString("dbq=first;DBQ=second"));
    ASSERT_NE(kstr::clidr::FindAttribute(parsed, "DBQ"), nullptr);
    EXPECT_EQ(kstr::clidr::FindAttribute(parsed, "DBQ")->value, "first");
    EXPECT_EQ(kstr::clidr::FindAttribute(parsed, "PWD"), nullptr);
}

}  // namespace
