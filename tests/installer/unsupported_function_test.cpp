// A function the loaded installer library does not export: the user is told which program
// asked for which function of which library, and the library stays loaded.
#include "fresh_process.h"
#include "installer_fixture.h"

namespace installertest {
namespace {

std::string UnsupportedMessage(const std::string& program, const std::string& function,
                               const std::string& installer) {
    return "The program " + program + ", or one of its DLLs attempted to call the function " + function +
           " which is not supported in the loaded ODBC installer DLL (" + installer +
           ").  Press OK to proceed.";
}

std::string ProgramPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

TEST_F(InstallerTest, MissingFunctionNamesProgramFunctionAndLoadedCopy) {
    if (freshprocess::RanElsewhere()) return;
    InstallSystemCopy(MachineInstaller(), "libodbcinst.so.2.0.9");
    frontEnd_.AnswerMessageBox(IDOK);
    frontEnd_.AnswerMessageBox(IDOK);

    EXPECT_EQ(GetInstallerProc("SQLNoSuchInstallerFunction"), nullptr);
    ASSERT_NE(ghInstaller, nullptr);
    const HMODULE loaded = ghInstaller;
    const std::string installerPath = ModuleFileName(ghInstaller);
    ASSERT_TRUE(LoadedFromSystemDir(ghInstaller)) << installerPath;

    // The library stays loaded: a function it has is found, and a missing one is reported again.
    EXPECT_NE(GetInstallerProc("SQLWritePrivateProfileString"), nullptr);
    EXPECT_EQ(GetInstallerProc("SQLGetPrivateProfileStringX"), nullptr);
    EXPECT_EQ(ghInstaller, loaded);

    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, UnsupportedMessage(ProgramPath(), "SQLNoSuchInstallerFunction", installerPath));
    EXPECT_EQ(boxes[1].text, UnsupportedMessage(ProgramPath(), "SQLGetPrivateProfileStringX", installerPath));
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, kCaption);
        EXPECT_EQ(box.flags, kMessageFlags);
        EXPECT_EQ(box.owner, nullptr);
    }
}

// Each path in the message is cut to 260 characters; a longer one must not overrun the message.
TEST_F(InstallerTest, LongInstallerPathIsCutInTheMessage) {
    if (freshprocess::RanElsewhere()) return;
    fs::path deepFolder = SystemDir();
    while (deepFolder.string().size() < 230) deepFolder /= "installer-folder";
    deepFolder /= std::string(250 - deepFolder.string().size() - 1, 'd');  // 250 characters in all
    fs::create_directories(deepFolder);
    fs::copy_file(MachineInstaller(), deepFolder / "libodbcinst.so.2.0.9");
    fs::create_symlink("libodbcinst.so.2.0.9", deepFolder / std::string(kInstallerFileName));
    testenv::ScopedEnv deepSystemDir("TALSETUP_SYSTEM_DIR", deepFolder.string());
    frontEnd_.AnswerMessageBox(IDOK);

    EXPECT_EQ(GetInstallerProc("SQLNoSuchInstallerFunction"), nullptr);
    const std::string installerPath = ModuleFileName(ghInstaller);
    ASSERT_GT(installerPath.size(), std::size_t{MAX_PATH}) << "the test needs a path beyond 260 characters";

    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UnsupportedMessage(ProgramPath(), "SQLNoSuchInstallerFunction",
                                                installerPath.substr(0, MAX_PATH)));
}

}  // namespace
}  // namespace installertest
