// The ODBC installer functions that kestrine-dsn and talsetup-register call, bound at run time
// from the installer of the Driver Manager that KSTR_DRIVER_MANAGER names: unixODBC's
// libodbcinst.so.2 or iODBC's libiodbcinst.so.2. The programs link neither, so the call sites
// stay as they are and only this file knows which is used. The definitions are hidden: the
// installer's own functions are never interposed by them.
//
// iODBC's installer sets its configuration mode back to "both" at the end of each profile call;
// the mode the tools set is therefore set again before each such call, as unixODBC keeps it.
#include "odbc_paths.h"

#include <settings.h>

#include <odbcinst.h>
#include <sql.h>

#include <dlfcn.h>
#include <errno.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace {

struct InstallerLibrary {
    void* handle = nullptr;
    bool iodbc = false;
};

// Loads the chosen installer once; says why on standard error when it cannot.
const InstallerLibrary& Installer() {
    static const InstallerLibrary library = [] {
        InstallerLibrary loaded;
        const std::string choice = kstr::DriverManagerChoice();
        const char* file = nullptr;
        if (choice == "unixodbc") file = "libodbcinst.so.2";
        if (choice == "iodbc") file = "libiodbcinst.so.2";
        if (file == nullptr) {
            std::cerr << program_invocation_short_name << ": KSTR_DRIVER_MANAGER is \"" << choice
                      << "\"; it names unixodbc or iodbc\n";
            return loaded;
        }
        // Global, as a link-time dependency would be: the setup library finds the installer
        // its host has loaded, and so reports to this one.
        loaded.handle = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
        loaded.iodbc = choice == "iodbc";
        if (loaded.handle == nullptr)
            std::cerr << program_invocation_short_name << ": cannot load the ODBC installer " << file << ": "
                      << dlerror() << "\n";
        return loaded;
    }();
    return library;
}

template <typename Function>
Function* Find(const char* name) {
    if (Installer().handle == nullptr) return nullptr;
    return reinterpret_cast<Function*>(dlsym(Installer().handle, name));
}

// The installer's BOOL (odbcinst.h defines no names for its values).
constexpr BOOL kFalse = 0;
constexpr BOOL kTrue = 1;

UWORD gConfigMode = ODBC_BOTH_DSN;

// Before a call that reads or writes a profile: iODBC's installer forgot the mode after the last.
void RestoreConfigMode() {
    if (!Installer().iodbc) return;
    if (auto* set = Find<decltype(SQLSetConfigMode)>("SQLSetConfigMode")) set(gConfigMode);
}

// The two odbc.ini files of iODBC, by its rules ($ODBCINI, else ~/.odbc.ini; $SYSODBCINI, else
// /etc/odbc.ini), into a buffer of FILENAME_MAX characters; unixODBC names them itself.
BOOL NameIodbcFile(char* buffer, const char* variable, const char* fallback, bool inHome) {
    std::string file;
    if (const char* set = std::getenv(variable); set != nullptr && *set != '\0') {
        file = set;
    } else if (!inHome) {
        file = fallback;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        file = std::string(home) + fallback;
    }
    if (file.empty() || file.size() > FILENAME_MAX) return kFalse;
    std::memcpy(buffer, file.c_str(), file.size() + 1);
    return kTrue;
}

BOOL NameDataSourceFile(char* buffer, BOOL verify, const char* unixOdbcFunction, bool system) {
    using Function = BOOL(char*, BOOL);
    if (!Installer().iodbc) {
        auto* call = Find<Function>(unixOdbcFunction);
        return call != nullptr ? call(buffer, verify) : kFalse;
    }
    return system ? NameIodbcFile(buffer, "SYSODBCINI", "/etc/odbc.ini", false)
                  : NameIodbcFile(buffer, "ODBCINI", "/.odbc.ini", true);
}

}  // namespace

namespace kstr::tools {

bool UsesIodbc() { return Installer().iodbc; }

}  // namespace kstr::tools

#pragma GCC visibility push(hidden)
extern "C" {

BOOL INSTAPI SQLConfigDataSource(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes) {
    auto* call = Find<decltype(SQLConfigDataSource)>("SQLConfigDataSource");
    return call != nullptr ? call(hwndParent, fRequest, lpszDriver, lpszAttributes) : kFalse;
}

int INSTAPI SQLGetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                       LPSTR lpszRetBuffer, int cbRetBuffer, LPCSTR lpszFilename) {
    auto* call = Find<decltype(SQLGetPrivateProfileString)>("SQLGetPrivateProfileString");
    if (call == nullptr) return 0;  // no characters
    RestoreConfigMode();
    return call(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
}

BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                                          LPCSTR lpszFilename) {
    auto* call = Find<decltype(SQLWritePrivateProfileString)>("SQLWritePrivateProfileString");
    if (call == nullptr) return kFalse;
    RestoreConfigMode();
    return call(lpszSection, lpszEntry, lpszString, lpszFilename);
}

BOOL INSTAPI SQLInstallDriverEx(LPCSTR lpszDriver, LPCSTR lpszPathIn, LPSTR lpszPathOut, WORD cbPathOutMax,
                                WORD* pcbPathOut, WORD fRequest, LPDWORD lpdwUsageCount) {
    auto* call = Find<decltype(SQLInstallDriverEx)>("SQLInstallDriverEx");
    if (call == nullptr) return kFalse;
    RestoreConfigMode();
    return call(lpszDriver, lpszPathIn, lpszPathOut, cbPathOutMax, pcbPathOut, fRequest, lpdwUsageCount);
}

BOOL INSTAPI SQLRemoveDriver(LPCSTR lpszDriver, BOOL fRemoveDSN, LPDWORD lpdwUsageCount) {
    auto* call = Find<decltype(SQLRemoveDriver)>("SQLRemoveDriver");
    if (call == nullptr) return kFalse;
    RestoreConfigMode();
    return call(lpszDriver, fRemoveDSN, lpdwUsageCount);
}

BOOL INSTAPI SQLSetConfigMode(UWORD wConfigMode) {
    auto* call = Find<decltype(SQLSetConfigMode)>("SQLSetConfigMode");
    if (call == nullptr || !call(wConfigMode)) return kFalse;
    gConfigMode = wConfigMode;
    return kTrue;
}

BOOL INSTAPI SQLValidDSN(LPCSTR lpszDSN) {
    auto* call = Find<decltype(SQLValidDSN)>("SQLValidDSN");
    return call != nullptr ? call(lpszDSN) : kFalse;
}

SQLRETURN INSTAPI SQLInstallerError(WORD iError, DWORD* pfErrorCode, LPSTR lpszErrorMsg, WORD cbErrorMsgMax,
                                    WORD* pcbErrorMsg) {
    auto* call = Find<decltype(SQLInstallerError)>("SQLInstallerError");
    return call != nullptr ? call(iError, pfErrorCode, lpszErrorMsg, cbErrorMsgMax, pcbErrorMsg) : SQL_NO_DATA;
}

SQLRETURN INSTAPI SQLPostInstallerError(DWORD dwErrorCode, LPCSTR lpszErrorMsg) {
    auto* call = Find<decltype(SQLPostInstallerError)>("SQLPostInstallerError");
    return call != nullptr ? call(dwErrorCode, lpszErrorMsg) : SQL_ERROR;
}

// unixODBC's folder of odbcinst.ini and the system odbc.ini. iODBC has no such function: its
// system odbc.ini is SYSODBCINI, else /etc/odbc.ini.
char* odbcinst_system_file_path(char* buffer) {
    using Function = char*(char*);
    if (!Installer().iodbc) {
        auto* call = Find<Function>("odbcinst_system_file_path");
        return call != nullptr ? call(buffer) : nullptr;
    }
    std::string folder = "/etc";
    if (const char* file = std::getenv("SYSODBCINI"); file != nullptr && *file != '\0')
        folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty() || folder.size() > FILENAME_MAX) return nullptr;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return buffer;
}

BOOL _odbcinst_UserINI(char* buffer, BOOL verify) {
    return NameDataSourceFile(buffer, verify, "_odbcinst_UserINI", false);
}

BOOL _odbcinst_SystemINI(char* buffer, BOOL verify) {
    return NameDataSourceFile(buffer, verify, "_odbcinst_SystemINI", true);
}

}  // extern "C"
#pragma GCC visibility pop
