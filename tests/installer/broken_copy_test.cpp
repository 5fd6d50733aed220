// A system copy too small to be the installer and without version information is a leftover
// of a broken installation: it is set aside as odbccp32.bad before anything is loaded.
#include "fresh_process.h"
#include "installer_fixture.h"

namespace installertest {
namespace {

constexpr std::string_view kEarlierBadCopy = "an earlier broken copy\n";

struct SizeCase {
    std::size_t size;
    bool setAside;
    friend void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.size << " bytes"; }
};

class BrokenCopyTest : public InstallerTest, public ::testing::WithParamInterface<SizeCase> {};

// A file that is no library at all, so it has no version information whatever its size.
TEST_P(BrokenCopyTest, SmallCopyWithoutVersionIsSetAsideReplacingAnEarlierOne) {
    if (freshprocess::RanElsewhere()) return;
    const std::string brokenCopy(GetParam().size, 'x');
    testenv::WriteFile(SystemCopy(), brokenCopy);
    testenv::WriteFile(BadCopy(), std::string(kEarlierBadCopy));

    // The search order still finds the machine's installer, which is then used.
    ASSERT_NE(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    EXPECT_FALSE(LoadedFromSystemDir(ghInstaller)) << ModuleFileName(ghInstaller);

    if (GetParam().setAside) {
        EXPECT_FALSE(fs::exists(SystemCopy()));
        EXPECT_EQ(testenv::ReadFile(BadCopy()), brokenCopy);
    } else {
        EXPECT_EQ(testenv::ReadFile(SystemCopy()), brokenCopy);
        EXPECT_EQ(testenv::ReadFile(BadCopy()), kEarlierBadCopy);
    }
    EXPECT_TRUE(MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BrokenCopyTest,
                         ::testing::Values(SizeCase{0, true}, SizeCase{100, true}, SizeCase{19999, true},
                                           SizeCase{20000, false}, SizeCase{100000, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.size) +
                                    (info.param.setAside ? "_Bytes_SetAside" : "_Bytes_Kept");
                         });

TEST_F(InstallerTest, FirstBrokenCopyIsSetAsideWithoutAnEarlierOne) {
    if (freshprocess::RanElsewhere()) return;
    testenv::WriteFile(SystemCopy(), "broken\n");

    ASSERT_NE(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    EXPECT_FALSE(fs::exists(SystemCopy()));
    EXPECT_EQ(testenv::ReadFile(BadCopy()), "broken\n");
}

TEST_F(InstallerTest, SmallCopyWithVersionInformationStays) {
    if (freshprocess::RanElsewhere()) return;
    ASSERT_LT(fs::file_size(TinyCopy()), std::uintmax_t{INSTALLER_BROKEN_COPY_SIZE});
    InstallSystemCopy(TinyCopy(), "libodbcinst.so.1.0.0");

    ASSERT_NE(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    EXPECT_TRUE(fs::is_symlink(SystemCopy()));
    EXPECT_TRUE(fs::exists(SystemDir() / "libodbcinst.so.1.0.0"));
    EXPECT_FALSE(fs::exists(BadCopy()));
    // Both loaded; the older system copy was released again.
    EXPECT_FALSE(LoadedFromSystemDir(ghInstaller)) << ModuleFileName(ghInstaller);
    EXPECT_FALSE(IsLoaded(SystemDir() / "libodbcinst.so.1.0.0"));
}

}  // namespace
}  // namespace installertest
