// SQLConfigDataSource as the installers that lock it do it: the request is checked, the setup
// library is found from the driver's entry, the configuration mode is set from the request,
// and the configuration lock is held while the setup library is loaded and its ConfigDSN runs
// with the request turned into its user form. The mode is put back afterwards. The setup
// library stays loaded, as the installer leaves it.
#include "config_lock.h"
#include "real_installer.h"
#include "unixodbc_extras.h"

#include <dlfcn.h>
#include <odbcinst.h>

#include <array>
#include <string>
#include <vector>

using lockinst::Forward;

namespace {

using ConfigDsnFunction = BOOL (*)(HWND, WORD, LPCSTR, LPCSTR);

// The mode a request is run in and the request code that ConfigDSN is given.
struct ModeAndRequest {
    UWORD mode;
    WORD request;
};

bool KnownRequest(WORD request) {
    switch (request) {
    case ODBC_ADD_DSN:
    case ODBC_CONFIG_DSN:
    case ODBC_REMOVE_DSN:
    case ODBC_ADD_SYS_DSN:
    case ODBC_CONFIG_SYS_DSN:
    case ODBC_REMOVE_SYS_DSN:
    case ODBC_REMOVE_DEFAULT_DSN:
        return true;
    default:
        return false;
    }
}

ModeAndRequest UserForm(WORD request) {
    switch (request) {
    case ODBC_ADD_SYS_DSN: return {ODBC_SYSTEM_DSN, ODBC_ADD_DSN};
    case ODBC_CONFIG_SYS_DSN: return {ODBC_SYSTEM_DSN, ODBC_CONFIG_DSN};
    case ODBC_REMOVE_SYS_DSN: return {ODBC_SYSTEM_DSN, ODBC_REMOVE_DSN};
    default: return {ODBC_USER_DSN, request};
    }
}

void PostError(DWORD code, const std::string& text) {
    Forward(SQLPostInstallerError, "SQLPostInstallerError", code, text.c_str());
}

// The driver's Setup64 key, else its Setup key; empty when it has neither or it is empty.
std::string SetupLibrary(LPCSTR driver) {
    constexpr const char* kMissing = "\x01";
    std::array<char, 4096> value{};
    for (const char* key : {"Setup64", "Setup"}) {
        const int length = Forward(SQLGetPrivateProfileString, "SQLGetPrivateProfileString", driver, key, kMissing,
                                   value.data(), static_cast<int>(value.size()), "odbcinst.ini");
        if (length < 0) continue;
        const std::string text(value.data());
        if (text != kMissing) return text;
    }
    return {};
}

// Setting the mode back clears the installer's errors: the ones ConfigDSN posted are kept.
class KeptErrors {
public:
    KeptErrors() {
        for (WORD index = 1; index <= 8; ++index) {
            DWORD code = 0;
            std::array<char, 1024> text{};
            WORD length = 0;
            const SQLRETURN read = Forward(SQLInstallerError, "SQLInstallerError", index, &code, text.data(),
                                           static_cast<WORD>(text.size()), &length);
            if (read != SQL_SUCCESS && read != SQL_SUCCESS_WITH_INFO) break;
            errors_.push_back({code, text.data()});
        }
    }
    void PostAgain() const {
        for (const auto& [code, text] : errors_) PostError(code, text);
    }

private:
    std::vector<std::pair<DWORD, std::string>> errors_;
};

BOOL ConfigureDataSource(HWND parent, WORD request, LPCSTR driver, LPCSTR attributes) {
    // The installer's own calls: each of them clears the error queue, as a request does.
    UWORD savedMode = ODBC_BOTH_DSN;
    Forward(SQLGetConfigMode, "SQLGetConfigMode", &savedMode);

    if (driver == nullptr || attributes == nullptr || driver[0] == '\0') {
        PostError(ODBC_ERROR_GENERAL_ERR, "");
        return kFailed;
    }
    if (!KnownRequest(request)) {
        PostError(ODBC_ERROR_INVALID_REQUEST_TYPE, "");
        return kFailed;
    }
    const std::string setup = SetupLibrary(driver);
    if (setup.empty()) {
        PostError(ODBC_ERROR_GENERAL_ERR,
                  "Could not find Setup property for (" + std::string(driver) + ") in system information");
        return kFailed;
    }

    const ModeAndRequest form = UserForm(request);
    Forward(SQLSetConfigMode, "SQLSetConfigMode", form.mode);
    BOOL result = kFailed;
    {
        lockinst::HeldConfigLock lock;
        void* library = dlopen(setup.c_str(), RTLD_LAZY | RTLD_LOCAL);
        auto configDsn = library != nullptr ? reinterpret_cast<ConfigDsnFunction>(dlsym(library, "ConfigDSN")) : nullptr;
        if (configDsn != nullptr)
            result = configDsn(parent, form.request, driver, attributes);
        else
            PostError(ODBC_ERROR_GENERAL_ERR, "");
    }
    const KeptErrors errors;
    Forward(SQLSetConfigMode, "SQLSetConfigMode", savedMode);
    errors.PostAgain();
    return result;
}

// The wide strings of the installer narrowed character by character, as it does itself.
std::string Narrow(LPCWSTR text, bool list) {
    std::string narrow;
    if (text == nullptr) return narrow;
    for (std::size_t i = 0;; ++i) {
        if (text[i] == 0 && (!list || i == 0 || text[i - 1] == 0)) break;
        narrow.push_back(static_cast<char>(text[i]));
    }
    if (list) narrow.push_back('\0');
    return narrow;
}

}  // namespace

// A request made from inside a request's ConfigDSN would wait for its own lock.
BOOL INSTAPI SQLConfigDataSource(HWND parent, WORD request, LPCSTR driver, LPCSTR attributes) {
    if (lockinst::RefusedInsideARequest("SQLConfigDataSource")) return kFailed;
    return ConfigureDataSource(parent, request, driver, attributes);
}

BOOL INSTAPI SQLConfigDataSourceW(HWND parent, WORD request, LPCWSTR driver, LPCWSTR attributes) {
    if (lockinst::RefusedInsideARequest("SQLConfigDataSourceW")) return kFailed;
    const std::string narrowDriver = Narrow(driver, false);
    const std::string narrowAttributes = Narrow(attributes, true);
    return ConfigureDataSource(parent, request, driver != nullptr ? narrowDriver.c_str() : nullptr,
                               attributes != nullptr ? narrowAttributes.c_str() : nullptr);
}
