// Which copy of the installer library is used: the search-order copy (here the machine's own
// library) unless the system folder holds a copy of a higher file version.
#include "fresh_process.h"
#include "installer_fixture.h"

namespace installertest {
namespace {

TEST(InstallerCopies, MachineInstallerIsTheVersionTheCasesAssume) {
    // The version cases below are written against a search-order copy of version 2.0.0.
    EXPECT_EQ(MachineInstaller().filename(), "libodbcinst.so.2.0.0");
}

TEST_F(InstallerTest, SearchOrderYieldingTheSystemCopyKeepsOneReference) {
    if (freshprocess::RanElsewhere()) return;
    LinkSystemCopyTo(MachineInstaller());

    HMODULE installer = LoadInstallerLibrary();
    ASSERT_NE(installer, nullptr);
    EXPECT_EQ(fs::canonical(ModuleFileName(installer)), MachineInstaller());

    // Loaded twice, released once inside: so one release here unloads it.
    FreeLibrary(installer);
    EXPECT_FALSE(IsLoaded(MachineInstaller()));
    EXPECT_TRUE(MessageBoxes().empty());
}

struct VersionCase {
    const char* systemCopyName;
    bool systemCopyChosen;
    friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.systemCopyName; }
};

class InstallerVersionTest : public InstallerTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(InstallerVersionTest, NewerCopyIsUsedAndTheOtherReleased) {
    if (freshprocess::RanElsewhere()) return;
    InstallSystemCopy(MachineInstaller(), GetParam().systemCopyName);

    ASSERT_NE(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    ASSERT_NE(ghInstaller, nullptr);
    EXPECT_EQ(LoadedFromSystemDir(ghInstaller), GetParam().systemCopyChosen) << ModuleFileName(ghInstaller);

    const fs::path chosen =
        GetParam().systemCopyChosen ? SystemDir() / GetParam().systemCopyName : MachineInstaller();
    const fs::path released =
        GetParam().systemCopyChosen ? MachineInstaller() : SystemDir() / GetParam().systemCopyName;
    EXPECT_TRUE(IsLoaded(chosen));
    EXPECT_FALSE(IsLoaded(released));
    EXPECT_TRUE(fs::exists(SystemCopy())) << "a copy of the full size must stay where it is";
    EXPECT_TRUE(MessageBoxes().empty());
}

// The search-order copy is 2.0.0.0: its file version's high half is 2.0, its low half 0.0.
INSTANTIATE_TEST_SUITE_P(Versions, InstallerVersionTest,
                         ::testing::Values(VersionCase{"libodbcinst.so.2.0.9", true},  // higher low half
                                           VersionCase{"libodbcinst.so.2.1.0", true},  // higher high half
                                           VersionCase{"libodbcinst.so.3.0.0", true},
                                           VersionCase{"libodbcinst.so.2.0.0", false},  // equal
                                           VersionCase{"libodbcinst.so.1.9.9", false},  // high half decides
                                           VersionCase{"libodbcinst.so.1.0.0", false}),
                         [](const auto& info) {
                             std::string name =
                                 info.param.systemCopyName + std::string_view("libodbcinst.so.").size();
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return "SystemCopy_" + name;
                         });

TEST_F(InstallerTest, SystemCopyWithoutVersionInformationIsNotPreferred) {
    if (freshprocess::RanElsewhere()) return;
    // A full-size library whose file name carries no version.
    InstallSystemCopy(MachineInstaller(), "libodbcinst-unversioned");

    ASSERT_NE(GetInstallerProc("SQLGetPrivateProfileString"), nullptr);
    EXPECT_FALSE(LoadedFromSystemDir(ghInstaller)) << ModuleFileName(ghInstaller);
    EXPECT_FALSE(IsLoaded(SystemDir() / "libodbcinst-unversioned"));
    EXPECT_TRUE(fs::exists(SystemCopy()));
    EXPECT_FALSE(fs::exists(BadCopy())) << "a full-size copy is never set aside";
}

}  // namespace
}  // namespace installertest
