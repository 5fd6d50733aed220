// The library's own look at odbc.ini: "absent" and "held" only where the installer's reader must
// agree, everything else left to the installer. The boundary is the installer's line buffer: a
// line it reads whole cannot hide a header, a longer one can (its tail is read as a line).
#include "installer/odbc_installer.h"

#include <gtest/gtest.h>

#include <test_env.h>

#include <fstream>
#include <ostream>
#include <string>

namespace {

struct ScanCase {
    const char* name;
    std::string text;
    SECTION_SEEN seen;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

const std::string kWholeLine = "Note=" + std::string(INSTALLER_LINE_WHOLE - 5, 'v');
const std::string kCutLine = "Note=" + std::string(INSTALLER_LINE_WHOLE - 4, 'v');

class DataSourceScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(DataSourceScan, TellsOnlyWhatTheInstallersReaderMustAgreeWith) {
    const ScanCase& c = GetParam();
    testenv::TempDir dir;
    const std::string file = dir.str() + "/odbc.ini";
    std::ofstream(file, std::ios::binary) << c.text;
    ASSERT_EQ(kWholeLine.size(), static_cast<size_t>(INSTALLER_LINE_WHOLE));
    EXPECT_EQ(SeeSectionInFile(file.c_str(), "Sales"), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataSourceScan,
    ::testing::Values(
        ScanCase{"header", "[Other]\nDriver=x\n[Sales]\nDriver=x\n", SECTION_HELD},
        ScanCase{"header_in_other_case_with_blanks_after", "[sALES] \r\nDriver=x\n", SECTION_HELD},
        ScanCase{"absent", "[Other]\nDriver=Sales\n[Sale]\n", SECTION_ABSENT},
        ScanCase{"named_in_a_comment_only", "; [Sales] was here\n[Other]\n", SECTION_UNSURE},
        ScanCase{"blanks_inside_the_header", "[ Sales ]\n", SECTION_UNSURE},
        ScanCase{"longest_whole_line_beside_the_header", "[Sales]\n" + kWholeLine + "\n", SECTION_HELD},
        ScanCase{"line_the_reader_cuts_beside_the_header", "[Sales]\n" + kCutLine + "\n", SECTION_UNSURE},
        ScanCase{"header_as_the_tail_of_a_cut_line", std::string(INSTALLER_LINE_WHOLE, ' ') + "[Sales]\n",
                 SECTION_UNSURE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataSourceScan, FileItCannotReadIsLeftToTheInstaller) {
    testenv::TempDir dir;
    EXPECT_EQ(SeeSectionInFile((dir.str() + "/missing.ini").c_str(), "Sales"), SECTION_UNSURE);
}

TEST(DataSourceScan, SectionNamesCompareWithoutCase) {
    EXPECT_TRUE(SameSectionName("Sales", "sALES"));
    EXPECT_FALSE(SameSectionName("Sales", "Sales2"));
}

}  // namespace
