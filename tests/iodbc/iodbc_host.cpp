/*
 * Drives iODBC's installer from inside the test process. The constructor first aims the four ini
 * variables at sandbox files and lists the drivers, then loads the library. The request and query
 * methods look up the function they need by name at each call and turn the C buffers it fills into
 * strings.
 */
#include "iodbc_host.h"

#include <odbcinst.h>
#include <sql.h>

#include <dlfcn.h>

#include <stdexcept>

namespace iodbctest {
namespace {

using ConfigDataSourceFn = BOOL (*)(HWND, WORD, LPCSTR, LPCSTR);
using GetProfileStringFn = int (*)(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);
using SetConfigModeFn = BOOL (*)(UWORD);
using InstalledDriversFn = BOOL (*)(LPSTR, WORD, WORD*);
using InstallerErrorFn = SQLRETURN (*)(WORD, DWORD*, LPSTR, WORD, WORD*);

// dlsym gives an untyped address, so nothing checks Fn against the real function: the alias passed
// must match its signature.
template <typename Fn>
Fn Bind(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("iODBC's installer lacks ") + name);
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace

std::string ClientPrefix() {
#ifdef TALSETUP_SANITIZER_RUNTIME
    return "LD_PRELOAD=" TALSETUP_SANITIZER_RUNTIME " ASAN_OPTIONS=detect_leaks=0 ";
#else
    return "";
#endif
}

IodbcHost::IodbcHost() {
    // The drivers are the system's; the user has none of their own.
    env_.push_back(std::make_unique<testenv::ScopedEnv>("ODBCINSTINI", (sandbox_.Root() / "home" / ".odbcinst.ini").string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("SYSODBCINSTINI", Drivers().string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("ODBCINI", sandbox_.UserIni().string()));
    env_.push_back(std::make_unique<testenv::ScopedEnv>("SYSODBCINI", sandbox_.SystemIni().string()));
    // iODBC lists a driver only when the section of installed drivers names it.
    testenv::WriteFile(Drivers(), testenv::ReadFile(Drivers()) + "\n[ODBC Drivers]\n" + odbcenv::kDriver +
                                      "=Installed\n" + odbcenv::kClientDriver + "=Installed\n");
    // Loaded last, after the variables and the driver list it reads are in place.
    installer_ = dlopen("libiodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (installer_ == nullptr) throw std::runtime_error(dlerror());
}

BOOL IodbcHost::ConfigDataSource(WORD request, const std::vector<std::string>& pairs) const {
    const std::string attributes = odbcenv::Attributes(pairs);
    return Bind<ConfigDataSourceFn>(installer_, "SQLConfigDataSource")(nullptr, request, odbcenv::kDriver,
                                                                        attributes.c_str());
}

std::string IodbcHost::ProfileString(UWORD mode, const std::string& section, const std::string& key) const {
    Bind<SetConfigModeFn>(installer_, "SQLSetConfigMode")(mode);
    char value[1024] = {};
    int length = Bind<GetProfileStringFn>(installer_, "SQLGetPrivateProfileString")(
        section.c_str(), key.c_str(), "<none>", value, sizeof value, "odbc.ini");
    Bind<SetConfigModeFn>(installer_, "SQLSetConfigMode")(ODBC_BOTH_DSN);
    // A negative length cast to size_t would be huge, so it counts as empty.
    return std::string(value, length > 0 ? static_cast<size_t>(length) : 0);
}

std::vector<std::string> IodbcHost::InstalledDrivers() const {
    char list[4096] = {};
    WORD length = 0;
    std::vector<std::string> names;
    if (!Bind<InstalledDriversFn>(installer_, "SQLGetInstalledDrivers")(list, sizeof list - 1, &length)) return names;
    // Names lie end to end, each closed by a NUL, and an empty one ends the list: for "A" and "BC"
    // the steps are 2 and 3, reaching the empty name at offset 5.
    for (const char* name = list; *name != '\0' && name < list + sizeof list - 1; name += names.back().size() + 1)
        names.emplace_back(name);
    return names;
}

std::vector<odbcenv::InstallerError> IodbcHost::InstallerErrors() const {
    auto installerError = Bind<InstallerErrorFn>(installer_, "SQLInstallerError");
    std::vector<odbcenv::InstallerError> errors;
    // Records count from 1, and the first call that yields none ends the loop. A truncated text
    // arrives with SQL_SUCCESS_WITH_INFO and is kept.
    for (WORD index = 1; index <= 8; ++index) {
        odbcenv::InstallerError error;
        char text[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        WORD length = 0;
        SQLRETURN result = installerError(index, &error.code, text, sizeof text - 1, &length);
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) break;
        error.text = text;
        errors.push_back(error);
    }
    return errors;
}

}  // namespace iodbctest
