// A setup library for the locking installer's own tests. Its ConfigDSN makes the installer call
// that "Call=" names and returns whether it succeeded; with "Out=" (an absolute path) it first
// notes there, under [Request], the request code it was given.
#include "unixodbc_extras.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

// Walks a block of text in which each string ends in a null and an empty string ends the list, as
// installer attributes are passed. "DSN=Any\0Call=SQLValidDSN\0\0" gives DSN -> Any and Call ->
// SQLValidDSN. A null pointer gives an empty map, and a key given twice keeps its last value.
std::map<std::string, std::string> Pairs(LPCSTR attributes) {
    std::map<std::string, std::string> pairs;
    // The extra 1 steps over the string's own null. The block must end in a second null, or the
    // walk reads past it.
    for (const char* pair = attributes; pair != nullptr && *pair != '\0'; pair += std::string(pair).size() + 1) {
        const std::string text(pair);
        const auto equals = text.find('=');
        // Splitting at the first '=' keeps any later one in the value. An entry without '=' is
        // dropped.
        if (equals != std::string::npos) pairs[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return pairs;
}

bool MakeCall(const std::string& call) {
    // unixODBC fills a file name's buffer to its own limit (FILENAME_MAX) whatever the name's length.
    static thread_local char buffer[FILENAME_MAX + 1];
    UWORD mode = 0;
    // Built anew on every run, because some of the lambdas hold a reference to this run's `mode`;
    // a static map would keep a dangling one.
    const std::map<std::string, std::function<bool()>> calls = {
        {"SQLGetPrivateProfileString",
         [&] { return SQLGetPrivateProfileString("ODBC", "Trace", "", buffer, sizeof(buffer), "odbc.ini") >= 0; }},
        {"__SQLGetPrivateProfileStringNL",
         [&] { return __SQLGetPrivateProfileStringNL("ODBC", "Trace", "", buffer, sizeof(buffer), "odbc.ini") >= 0; }},
        {"SQLGetConfigMode", [&] { return SQLGetConfigMode(&mode) != kFailed; }},
        {"SQLSetConfigMode", [] { return SQLSetConfigMode(ODBC_BOTH_DSN) != kFailed; }},
        {"SQLWriteDSNToIni", [] { return SQLWriteDSNToIni("Called", "Some Driver") != kFailed; }},
        {"SQLRemoveDSNFromIni", [] { return SQLRemoveDSNFromIni("Called") != kFailed; }},
        {"SQLWritePrivateProfileString",
         [] { return SQLWritePrivateProfileString("Called", "Key", "value", "odbc.ini") != kFailed; }},
        {"SQLWritePrivateProfileString odbcinst.ini",
         [] { return SQLWritePrivateProfileString("Called", "Key", "value", "odbcinst.ini") != kFailed; }},
        {"SQLConfigDataSource",
         [] { return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Some Driver", "DSN=Inner\0") != kFailed; }},
        {"SQLValidDSN", [] { return SQLValidDSN("Called") != kFailed; }},
        {"_odbcinst_UserINI", [&] { return _odbcinst_UserINI(buffer, kFailed) != kFailed; }},
        {"SQLPostInstallerError",
         [] { return SQLPostInstallerError(ODBC_ERROR_REQUEST_FAILED, "posted by the setup library") == SQL_SUCCESS; }},
    };
    const auto found = calls.find(call);
    // An unknown name answers false just as a failed call does, so a misspelt "Call=" looks like a
    // refusal to the caller.
    return found != calls.end() && found->second();
}

}  // namespace

// The installer looks this function up by name, so it needs C linkage and default visibility.
extern "C" __attribute__((visibility("default"))) BOOL INSTAPI ConfigDSN(HWND, WORD request, LPCSTR,
                                                                        LPCSTR attributes) {
    const auto pairs = Pairs(attributes);
    // This write happens while the request holds the configuration lock. An absolute path is
    // written without that lock, which keeps the note itself from being refused.
    if (const auto out = pairs.find("Out"); out != pairs.end())
        SQLWritePrivateProfileString("Request", "Code", std::to_string(request).c_str(), out->second.c_str());
    const auto call = pairs.find("Call");
    // Without "Call=" the request simply succeeds.
    return call == pairs.end() || MakeCall(call->second) ? kSucceeded : kFailed;
}
