// The parse of the attribute string into the attribute record.
#include "library_fixture.h"

#include <ostream>

#include <clocale>
#include <map>
#include <vector>

namespace {

using coretest::AttributeRecord;

// Each pair ends in its own NUL and one more NUL closes the list, so {"a=b"} becomes the five
// bytes a = b NUL NUL, and no pairs at all gives a lone NUL.
std::string List(const std::vector<std::string>& pairs) {
    std::string text;
    for (const auto& pair : pairs) text += pair + '\0';
    return text + '\0';
}

struct ParseCase {
    const char* name;
    std::vector<std::string> pairs;
    std::map<int, std::string> filled;  // every other slot stays empty and not present
};

// GoogleTest finds this by argument lookup and prints the case's name in place of a dump of the
// struct's bytes.
void PrintTo(const ParseCase& value, std::ostream* out) { *out << value.name; }

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, FillsExactlyTheMatchedSlots) {
    // The record has to exist before the parse: its constructor points gpAttributes at zeroed
    // memory, and the parse is handed nothing but the list, so its results are read back through
    // that global.
    AttributeRecord record;
    std::string list = List(GetParam().pairs);
    ParseAttributeString(list.c_str());
    // Walks all slots, not just the expected ones, so that a value written to a wrong slot fails
    // too.
    for (int slot = 0; slot < ATTR_KEYWORD_COUNT; ++slot) {
        auto expected = GetParam().filled.find(slot);
        if (expected == GetParam().filled.end()) {
            EXPECT_EQ(record[slot].present, 0) << "slot " << slot;
            EXPECT_STREQ(record[slot].value, "") << "slot " << slot;
        } else {
            EXPECT_EQ(record[slot].present, 1) << "slot " << slot;
            EXPECT_EQ(record[slot].value, expected->second) << "slot " << slot;
        }
    }
}

// The cases around keyword length meet at 17 characters: TranslationOption and ReplicationSystem
// have exactly 17 and match, ReplicationSystemX has 18 and the two names with blanks have 19, and
// these are skipped. A skipped keyword lets the parse go on to the next pair, whereas a pair
// without an equals sign stops it, so the DBQ after NoEquals stays unset.
INSTANTIATE_TEST_SUITE_P(
    Lists, Parse,
    ::testing::Values(
        ParseCase{"Empty", {}, {}},
        ParseCase{"CaseIgnored", {"dsn=Mine", "dEsCrIpTiOn=Text"}, {{KEY_DSN, "Mine"}, {KEY_DESC, "Text"}}},
        ParseCase{"BlanksAreVerbatim", {" DSN=Lead", "DSN =Trail", "DBQ=Kept"}, {{KEY_DBQ, "Kept"}}},
        ParseCase{"EmptyValueIsPresent", {"Description="}, {{KEY_DESC, ""}}},
        ParseCase{"ValueKeepsLaterEquals", {"DBQ=a=b=c"}, {{KEY_DBQ, "a=b=c"}}},
        ParseCase{"UnknownKeywordSkipped", {"DSN=One", "Colour=Blue", "DBQ=Two"}, {{KEY_DSN, "One"}, {KEY_DBQ, "Two"}}},
        ParseCase{"PairWithoutEqualsEnds", {"DSN=One", "NoEquals", "DBQ=Two"}, {{KEY_DSN, "One"}}},
        ParseCase{"LaterValueWins", {"DSN=First", "DSN=Second"}, {{KEY_DSN, "Second"}}},
        ParseCase{"LongKeywordsNeverMatch",
                  {"Dictionary Location=/d", "Data file locations=/a;/b", "ReplicationSystemX=Yes",
                   "ReplicationSystem=Yes"},
                  {{KEY_REPLICATION, "Yes"}}},
        ParseCase{"SeventeenCharactersMatch", {"TranslationOption=3"}, {{KEY_TRANSLATEOPTION, "3"}}},
        ParseCase{"EmptyKeywordSkipped", {"=x", "OpenMode=1"}, {{KEY_OPENMODE, "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the 600 characters 88 are dropped, and the parse must still step over them to find the DSN
// pair that follows.
TEST(ParseLimits, ValueIsCutAt512) {
    AttributeRecord record;
    std::string list = List({"DBQ=" + std::string(600, 'x'), "DSN=After"});
    ParseAttributeString(list.c_str());
    EXPECT_EQ(std::string(record[KEY_DBQ].value), std::string(512, 'x'));
    EXPECT_STREQ(record[KEY_DSN].value, "After");
}

// The value is 601 bytes. After the leading 'a' 511 bytes of room remain, which hold 255 whole
// two-byte characters, so 511 bytes are kept in all and not 512.
TEST(ParseLimits, CutFallsOnACharacterBoundary) {
    // Character boundaries depend on the locale; it is set back to "C" at the end because it
    // belongs to the whole process.
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    AttributeRecord record;
    std::string accented;
    for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";  // é, two bytes each
    std::string list = List({"Description=a" + accented});
    ParseAttributeString(list.c_str());
    EXPECT_EQ(std::string(record[KEY_DESC].value), "a" + accented.substr(0, 510));
    setlocale(LC_ALL, "C");
}

TEST(ParseLimits, NeverReadsPastTheTerminatingEmptyString) {
    // The list sits at the very end of its allocation, so a read past its two NULs is caught by
    // the address sanitizer.
    std::string text = std::string("DSN=Edge") + '\0' + '\0';
    // The copy holds exactly 10 bytes, 8 of text and 2 NULs; a std::string's own buffer would add
    // a further NUL and hide a read one byte too far.
    std::vector<char> exact(text.begin(), text.end());
    AttributeRecord record;
    ParseAttributeString(exact.data());
    EXPECT_STREQ(record[KEY_DSN].value, "Edge");
    // An empty list is one NUL with nothing allocated after it, so looking for a second NUL would
    // already be out of bounds.
    std::vector<char> onlyEnd{'\0'};
    ParseAttributeString(onlyEnd.data());
}

}  // namespace
