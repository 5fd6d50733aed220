// A host of iODBC, as its administrator or any program linked with libiodbcinst is: iODBC's
// installer loaded into the process (RTLD_GLOBAL, as a link-time dependency would be) and its
// functions called, in a private world of iODBC's files (ODBCINI, SYSODBCINI, ODBCINSTINI,
// SYSODBCINSTINI) beside the unixODBC sandbox's private data folder and drivers.
#pragma once

#include "odbc_sandbox.h"

#include <sqltypes.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace iodbctest {

// What a command line of a program of the system that loads the build's client driver starts
// with: in a sanitizer build, the sanitizer's runtime.
std::string ClientPrefix();

class IodbcHost {
public:
    IodbcHost();

    const odbcenv::OdbcSandbox& Sandbox() const { return sandbox_; }
    std::filesystem::path Drivers() const { return sandbox_.Root() / "etc" / "odbcinst.ini"; }

    // iODBC's SQLConfigDataSource with "k=v" pairs, for the engine-interface driver.
    BOOL ConfigDataSource(WORD request, const std::vector<std::string>& pairs) const;
    // iODBC's SQLGetPrivateProfileString of odbc.ini in the given configuration mode.
    std::string ProfileString(UWORD mode, const std::string& section, const std::string& key) const;
    // The drivers iODBC's SQLGetInstalledDrivers lists (those its [ODBC Drivers] names).
    std::vector<std::string> InstalledDrivers() const;
    // iODBC's error queue after a call, oldest first, from its SQLInstallerError.
    std::vector<odbcenv::InstallerError> InstallerErrors() const;

private:
    odbcenv::OdbcSandbox sandbox_;
    std::vector<std::unique_ptr<testenv::ScopedEnv>> env_;
    void* installer_ = nullptr;
};

}  // namespace iodbctest
