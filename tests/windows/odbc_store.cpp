/*
 * Reads and writes a user's data sources so that test cases can prepare them and check what a
 * request left behind. Reading goes two ways that share no code: the installer's profile call, and
 * the output of a reg.exe child process, gathered through a pipe and parsed line by line. Writing
 * and removing go straight to the registry, past the installer. A data source is held in two
 * places, its own key and an entry in the "ODBC Data Sources" list, and both writing and removing
 * deal with the two together.
 */
#include "odbc_store.h"

#include <windows.h>
#include <odbcinst.h>

#include <algorithm>
#include <cstring>

namespace winetest {
namespace {

constexpr const char* kUserDataSources = "Software\\ODBC\\ODBC.INI";
// Given as the default to the profile call, so that an absent key can be told from one stored with
// an empty value. The control characters at its ends keep it apart from ordinary text.
constexpr const char* kMissing = "\x01(not stored)\x01";

// A handle closed on every path.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // For calls that fill in a handle. What was held before is not closed, so use it on an empty
    // Handle, or close the old one first.
    HANDLE* out() { return &handle_; }

private:
    HANDLE handle_;
};

// The status starts as 1, so a command that could not be started looks like one that failed, with
// no output.
struct Run {
    DWORD status = 1;
    std::string output;
};

// Runs a command line of the system and gathers what it prints.
Run RunCommand(std::string commandLine) {
    Run run;
    // The TRUE makes both pipe ends inheritable, which the child needs for its output handles. The
    // read end is then taken out of inheritance again, as it belongs to this process alone.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd, writeEnd;
    if (!CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) return run;
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // The command line is taken by value because CreateProcess asks for a buffer it may write to.
    // Handle inheritance must be TRUE here, or the child would not get the pipe.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return run;
    Handle processHandle(process.hProcess), threadHandle(process.hThread);
    // This process must give up its own copy of the write end before reading. While a write end is
    // open anywhere, ReadFile waits for more instead of reporting the end of the output. Setting
    // the handle to null keeps the destructor from closing it twice.
    CloseHandle(*writeEnd.out());
    *writeEnd.out() = nullptr;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(readEnd.get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) run.output.append(chunk, got);
    // The wait comes after the reading: a child that fills the pipe blocks until someone empties
    // it, so waiting first could hold up both sides.
    WaitForSingleObject(processHandle.get(), 30000);
    GetExitCodeProcess(processHandle.get(), &run.status);
    return run;
}

void SetValue(HKEY key, const char* name, const std::string& value) {
    // The size of a REG_SZ value counts its terminating null, so "1" is stored as two bytes.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
}

// Values are added to a key that may already exist, and those not named in `keys` stay as they
// were. Call RemoveUserDataSource first for a clean start. If the key cannot be opened, nothing is
// listed either.
void WriteDataSource(const std::string& dsn, const std::string& driver, const Keys& keys) {
    HKEY key = nullptr;
    const std::string path = std::string(kUserDataSources) + "\\" + dsn;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    SetValue(key, "Driver", driver);
    for (const auto& [name, value] : keys) SetValue(key, name.c_str(), value);
    RegCloseKey(key);
    HKEY list = nullptr;
    const std::string listPath = std::string(kUserDataSources) + "\\ODBC Data Sources";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, listPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &list, nullptr) == ERROR_SUCCESS) {
        SetValue(list, dsn.c_str(), driver);
        RegCloseKey(list);
    }
}

}  // namespace

std::optional<std::string> ProfileValue(const std::string& dsn, const std::string& key) {
    // Holds 512 characters and the terminator; a longer value comes back shortened.
    char value[513] = {};
    SQLGetPrivateProfileString(dsn.c_str(), key.c_str(), kMissing, value, sizeof(value), "odbc.ini");
    if (std::strcmp(value, kMissing) == 0) return std::nullopt;
    return std::string(value);
}

std::vector<std::string> ProfileKeyNames(const std::string& dsn) {
    char names[4096] = {};
    // With no key name the call returns the key names one after another, each ended by a null,
    // with one more null after the last. For "DBQ" and "Driver" the loop reads at 0 and 4, then
    // stops at the null at 11.
    const int length = SQLGetPrivateProfileString(dsn.c_str(), nullptr, "", names, sizeof(names), "odbc.ini");
    std::vector<std::string> found;
    for (int at = 0; at < length && at < static_cast<int>(sizeof(names)) && names[at] != '\0';) {
        found.emplace_back(names + at);
        at += static_cast<int>(found.back().size()) + 1;
    }
    return found;
}

std::string RegistryQuery(const std::string& dsn) {
    // Standard error goes into the same pipe, so for a missing key this returns whatever reg.exe
    // says about it.
    return RunCommand("reg.exe query \"HKCU\\Software\\ODBC\\ODBC.INI\\" + dsn + "\"").output;
}

std::optional<Keys> RegistryKeys(const std::string& dsn) {
    const Run run = RunCommand("reg.exe query \"HKCU\\Software\\ODBC\\ODBC.INI\\" + dsn + "\"");
    if (run.status != 0) return std::nullopt;
    Keys keys;
    // Lines "    NAME    REG_SZ    VALUE"; a value may be empty.
    for (std::size_t start = 0, end; start < run.output.size(); start = end + 1) {
        // A last line without a newline ends at the end of the output; `start` then passes the
        // size and the loop stops.
        end = std::min(run.output.find('\n', start), run.output.size());
        std::string line = run.output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.starts_with("    ")) continue;
        // "    DBQ    REG_SZ    DEMODATA" has the type at 7, so the name is the 3 characters from
        // 4, and the value begins at 17, behind the type's 10 characters and four blanks. Lines
        // without REG_SZ, such as the key's own path or values of other types, are passed over.
        const std::size_t type = line.find("    REG_SZ", 4);
        if (type == std::string::npos) continue;
        std::string value = type + 10 < line.size() ? line.substr(type + 10) : "";
        if (value.starts_with("    ")) value.erase(0, 4);
        keys[line.substr(4, type - 4)] = value;
    }
    return keys;
}

void RemoveUserDataSource(const std::string& dsn) {
    const std::string path = std::string(kUserDataSources) + "\\" + dsn;
    // Results are ignored, so removing a data source that is not there does no harm. The list
    // below is opened, not created, for the same reason.
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    HKEY list = nullptr;
    const std::string listPath = std::string(kUserDataSources) + "\\ODBC Data Sources";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, listPath.c_str(), 0, KEY_WRITE, &list) == ERROR_SUCCESS) {
        RegDeleteValueA(list, dsn.c_str());
        RegCloseKey(list);
    }
}

void StoreFixture(const std::string& engineDriver) {
    // Removal comes first because writing only adds values: a key that an earlier script stored in
    // [Old] would otherwise still be there for the next one.
    for (const char* dsn : {"Old", "Neighbour", "Fresh", "New", "Silent"}) RemoveUserDataSource(dsn);
    WriteDataSource("Old", engineDriver,
                    {{"Description", "Old one"}, {"DBQ", "DEMODATA"}, {"OpenMode", "1"}, {"TranslationDLL", ""},
                     {"TranslationOption", ""}, {"ToolKey", "kept by another tool"}});
    WriteDataSource("Neighbour", "Other Tool", {{"Description", "Next door"}});
}

}  // namespace winetest
