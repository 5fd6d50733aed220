// The check of a data source name.
#include "library_fixture.h"

#include <ostream>

#include "core/store_dsn.h"

#include <clocale>

namespace {

struct NameCase {
    const char* name;
    int expected;  // 0 acceptable, 1 not
};

// Prints the name itself in test listings, which helps because the suite below has no name
// generator and its cases are only numbered.
void PrintTo(const NameCase& value, std::ostream* out) { *out << value.name; }

class DsnName : public ::testing::TestWithParam<NameCase> {
protected:
    // The resources are registered once for the suite, while the locale is set for each test,
    // since TearDown puts it back to "C".
    static void SetUpTestSuite() { coretest::UseLibraryResources(); }
    void SetUp() override { ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr); }
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

TEST_P(DsnName, Check) { EXPECT_EQ(CheckDsnName(GetParam().name), GetParam().expected) << GetParam().name; }

// The literal "\xC3\x89" "cole" is split because the 'c' would otherwise be read as a further hex
// digit of the escape. A trailing blank is accepted but a leading one is not, and "bad\xC3" ends
// in a lead byte without its second byte, which is refused.
INSTANTIATE_TEST_SUITE_P(Names, DsnName,
                         ::testing::Values(NameCase{"Plain", 0}, NameCase{"With blanks inside", 0},
                                           NameCase{"x", 0}, NameCase{"\xC3\x89" "cole", 0},
                                           NameCase{"\xCE\xA9mega 2", 0}, NameCase{"Trailing ", 0},
                                           NameCase{"Dash-and_under.score", 0}, NameCase{"", 1},
                                           NameCase{"1st", 1}, NameCase{" Lead", 1}, NameCase{"_x", 1},
                                           NameCase{"a[b", 1}, NameCase{"a]b", 1}, NameCase{"a{b", 1},
                                           NameCase{"a}b", 1}, NameCase{"a(b", 1}, NameCase{"a)b", 1},
                                           NameCase{"a?b", 1}, NameCase{"a*b", 1}, NameCase{"a=b", 1},
                                           NameCase{"a!b", 1}, NameCase{"a@b", 1}, NameCase{"a,b", 1},
                                           NameCase{"a;b", 1}, NameCase{"bad\xC3", 1}));

}  // namespace
