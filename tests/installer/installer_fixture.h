// What the installer tests share: a private system folder holding the system copy of the
// installer library, the scripted front end that answers and records the binding's messages,
// and questions about loaded modules.
#pragma once

#include "installer/odbc_installer.h"

#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include "test_env.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace installertest {

namespace fs = std::filesystem;

inline constexpr std::string_view kCaption = "ODBC Installer Error";
inline constexpr std::string_view kNotInstalled =
    "The ODBC installer DLL (ODBCCP32.DLL) is not installed on this system.";
inline constexpr UINT kMessageFlags = MB_OK | MB_ICONINFORMATION;

// The machine's own installer library (its real file) and the tiny library of these tests.
fs::path MachineInstaller();
fs::path TinyCopy();

// The installer's file name in a system folder: what "dir\\odbccp32.dll" stands for.
inline constexpr std::string_view kInstallerFileName = "libodbcinst.so.2";

std::string ModuleFileName(HMODULE module);
// Whether the file is loaded in this process (found by its identity, not by its name).
bool IsLoaded(const fs::path& file);

class InstallerTest : public ::testing::Test {
protected:
    InstallerTest();
    ~InstallerTest() override;

    const fs::path& SystemDir() const { return systemDir_.path(); }
    fs::path SystemCopy() const { return systemDir_ / std::string(kInstallerFileName); }
    fs::path BadCopy() const { return systemDir_ / "odbccp32.bad"; }

    // Copies `source` into the system folder as `realName` and makes the installer's name a
    // link to it, as an installed library is laid out.
    void InstallSystemCopy(const fs::path& source, const std::string& realName);
    // Makes the installer's name in the system folder a link to `target`.
    void LinkSystemCopyTo(const fs::path& target);

    bool LoadedFromSystemDir(HMODULE module) const;
    std::vector<talwin::TranscriptEntry> MessageBoxes() const { return frontEnd_.MessageBoxes(); }

    testenv::TempDir systemDir_;
    testenv::ScopedEnv systemDirSetting_;
    talwin::ScriptedFrontEnd frontEnd_;
};

}  // namespace installertest
