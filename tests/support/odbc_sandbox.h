// A private unixODBC world for one test process: odbcinst.ini with the Kestrine drivers (the
// engine interface, whose setup library is the build's libtalsetup.so, and the client
// interface, both served by the build's client driver), the system and user odbc.ini, a private HOME
// (unixODBC merges ~/.odbcinst.ini into the drivers) and a private engine data folder.
// unixODBC reads ODBCSYSINI once per process, so the sandboxes of one process share the folder
// behind their "etc" (each empties it and writes its files afresh), and each makes the installer
// forget what it read before.
#pragma once

#include "test_env.h"

#include <sqltypes.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace odbcenv {

inline constexpr const char* kDriver = "Kestrine ODBC Engine Interface";
inline constexpr const char* kClientDriver = "Kestrine ODBC Client Interface";

using Section = std::map<std::string, std::string>;

class OdbcSandbox {
public:
    // `engine` is the engine.ini of the stand-in engine ("server=yes\n" answers kind 1).
    explicit OdbcSandbox(const std::string& engine = "server=yes\n");

    // The ODBCSYSINI folder, which Root() / "etc" also names.
    static const std::filesystem::path& SystemFolder();
    std::filesystem::path SystemIni() const { return SystemFolder() / "odbc.ini"; }
    std::filesystem::path UserIni() const { return root_ / "home" / ".odbc.ini"; }
    std::filesystem::path DataDir() const { return root_ / "data"; }
    std::filesystem::path Root() const { return root_.path(); }

    // Reads a section of an odbc.ini file as the file holds it; nullopt when it is missing.
    static std::optional<Section> ReadSection(const std::filesystem::path& file, const std::string& name);

    // Runs a program in this sandbox's environment; returns its exit status and output.
    struct Run {
        int status = -1;
        std::string output;
    };
    Run RunProgram(const std::string& commandLine) const;

    // The installer of this process keeps what it read of odbc.ini and odbcinst.ini, whatever
    // file it came from, until it writes a file of its own. A test that wrote the files itself
    // makes the installer read them afresh through this; the constructor does it for a new
    // sandbox, so that no test reads what an earlier one of the same process stored.
    void ForgetWhatTheInstallerRead() const;

private:
    testenv::TempDir root_;
    std::vector<std::unique_ptr<testenv::ScopedEnv>> env_;
};

// "k=v\0k=v\0\0" from a list of pairs.
std::string Attributes(const std::vector<std::string>& pairs);

// The installer's error queue after a call, oldest first, as SQLInstallerError gives it.
struct InstallerError {
    DWORD code = 0;
    std::string text;
};
// Defined apart (installer_errors.cpp): only tests that link unixODBC's installer call it.
std::vector<InstallerError> InstallerErrors();

}  // namespace odbcenv
