// The installer's functions that take the configuration lock (directly or through a call of
// their own): each fails with its failure value when the lock would never be granted.
#include "config_lock.h"
#include "real_installer.h"
#include "unixodbc_extras.h"

#include <cstdlib>
#include <cstring>
#include <string>

using lockinst::Forward;
using lockinst::LockingCall;

namespace {

// Null counts as not absolute. The callers that want a null name handed on without the lock test
// for it themselves.
bool IsAbsolute(const char* fileName) { return fileName != nullptr && fileName[0] == '/'; }

// A write of the key LOCKINST_REFUSE_ENTRY names fails, as a write the system refuses would: so
// that a test can make a request fail after the installer has written part of it.
bool RefusedEntry(const char* entry) {
    const char* refused = std::getenv("LOCKINST_REFUSE_ENTRY");
    return refused != nullptr && entry != nullptr && std::strcmp(refused, entry) == 0;
}

// One body serves both the narrow and the wide functions by copying the name into a plain string
// first. The match is on any part of the name, in all lower or all upper case: "odbcinst.ini" and
// "/etc/ODBCINST.INI" match, "Odbcinst.ini" does not.
template <typename Character>
bool NamesDriverFile(const Character* fileName) {
    // A null name has no characters to walk, so it is answered before the loop.
    if (fileName == nullptr) return false;
    std::string narrow;
    for (; *fileName != 0; ++fileName) narrow.push_back(static_cast<char>(*fileName));
    return narrow.find("odbcinst") != std::string::npos || narrow.find("ODBCINST") != std::string::npos;
}

// A file name resolves through the configuration mode unless it is absolute; names of the
// drivers' file go to odbcinst.ini without it.
template <typename Character>
bool ResolvesThroughTheMode(const Character* fileName) {
    // Null answers false as well, so a write without a file name goes straight to the real
    // library, which decides what to make of it.
    if (fileName == nullptr || fileName[0] == '/') return false;
    return !NamesDriverFile(fileName);
}

}  // namespace

// ---- The configuration mode ----

BOOL INSTAPI SQLGetConfigMode(UWORD* mode) {
    // The string is the name under which a refused call is reported, so it has to be this
    // function's own. `call` is a local, so it outlives the forwarded call below and is destroyed
    // only after the real library has returned.
    LockingCall call("SQLGetConfigMode");
    // On refusal the real library is not entered and `mode` is left as the caller set it.
    if (!call.Acquired()) return kFailed;
    return Forward(SQLGetConfigMode, "SQLGetConfigMode", mode);
}

// Setting the mode goes through the lock just as reading it does, so a setup library that tries to
// change the mode in the middle of a request is refused.
BOOL INSTAPI SQLSetConfigMode(UWORD mode) {
    LockingCall call("SQLSetConfigMode");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLSetConfigMode, "SQLSetConfigMode", mode);
}

// ---- Reading profile strings (every file name: the reading is locked as a whole) ----

int INSTAPI SQLGetPrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer, int size,
                                       LPCSTR fileName) {
    LockingCall call("SQLGetPrivateProfileString");
    if (!call.Acquired()) {
        // A caller that overlooks the -1 then finds an empty string instead of whatever the buffer
        // held before. The size is checked too, since a buffer of size 0 has no room even for the
        // terminator.
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        // -1 sets a refusal apart from an entry that is merely empty, which has length 0. The
        // tests' setup library relies on this by taking any result from 0 up as success.
        return -1;
    }
    return Forward(SQLGetPrivateProfileString, "SQLGetPrivateProfileString", section, entry, defaultValue, buffer,
                   size, fileName);
}

int INSTAPI SQLGetPrivateProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue, LPWSTR buffer,
                                        int size, LPCWSTR fileName) {
    // The wide function takes the lock under its own name and forwards to the real wide function.
    // It does not go through the narrow one, so one call is reported at most once and under the
    // name the caller used.
    LockingCall call("SQLGetPrivateProfileStringW");
    if (!call.Acquired()) {
        // Clears one wide character, not one byte. `size` is only compared with 0 here and
        // otherwise passed on unchanged.
        if (buffer != nullptr && size > 0) buffer[0] = 0;
        return -1;
    }
    return Forward(SQLGetPrivateProfileStringW, "SQLGetPrivateProfileStringW", section, entry, defaultValue, buffer,
                   size, fileName);
}

// ---- Writing odbc.ini through the mode ----

BOOL INSTAPI SQLWriteDSNToIni(LPCSTR dsn, LPCSTR driver) {
    // There is no file name to examine here: a data source is written where the mode says, so this
    // function takes the lock for every call.
    LockingCall call("SQLWriteDSNToIni");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLWriteDSNToIni, "SQLWriteDSNToIni", dsn, driver);
}

BOOL INSTAPI SQLWriteDSNToIniW(LPCWSTR dsn, LPCWSTR driver) {
    LockingCall call("SQLWriteDSNToIniW");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLWriteDSNToIniW, "SQLWriteDSNToIniW", dsn, driver);
}

// Takes the lock for every call, for the same reason as the writing above; the data source's name
// makes no difference.
BOOL INSTAPI SQLRemoveDSNFromIni(LPCSTR dsn) {
    LockingCall call("SQLRemoveDSNFromIni");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLRemoveDSNFromIni, "SQLRemoveDSNFromIni", dsn);
}

BOOL INSTAPI SQLRemoveDSNFromIniW(LPCWSTR dsn) {
    LockingCall call("SQLRemoveDSNFromIniW");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLRemoveDSNFromIniW, "SQLRemoveDSNFromIniW", dsn);
}

// An absolute file name, or one of the drivers' file, is written without the mode and the lock.
BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR fileName) {
    if (RefusedEntry(entry)) return kFailed;
    if (!ResolvesThroughTheMode(fileName))
        return Forward(SQLWritePrivateProfileString, "SQLWritePrivateProfileString", section, entry, value, fileName);
    LockingCall call("SQLWritePrivateProfileString");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLWritePrivateProfileString, "SQLWritePrivateProfileString", section, entry, value, fileName);
}

BOOL INSTAPI SQLWritePrivateProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value, LPCWSTR fileName) {
    // The same choice as in the narrow function, made by the template on wide characters. Both
    // must exempt the same names, or a program would be refused in one form and served in the
    // other.
    if (!ResolvesThroughTheMode(fileName))
        return Forward(SQLWritePrivateProfileStringW, "SQLWritePrivateProfileStringW", section, entry, value,
                       fileName);
    LockingCall call("SQLWritePrivateProfileStringW");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLWritePrivateProfileStringW, "SQLWritePrivateProfileStringW", section, entry, value, fileName);
}

// ---- File data sources: a bare file name is looked for in a folder read from odbcinst.ini ----

BOOL _odbcinst_FileINI(char* path) {
    // `path` is only filled by the call and says nothing about which file is read, so there is no
    // case to exempt.
    LockingCall call("_odbcinst_FileINI");
    if (!call.Acquired()) return kFailed;
    return Forward(_odbcinst_FileINI, "_odbcinst_FileINI", path);
}

BOOL INSTAPI SQLReadFileDSN(LPCSTR fileName, LPCSTR section, LPCSTR key, LPSTR buffer, WORD size, WORD* length) {
    // "sales.dsn" has to be looked for in the configured folder and takes the lock;
    // "/tmp/sales.dsn" needs no lookup and does not. Null is handed on so that the real library
    // gives its own answer.
    if (fileName == nullptr || IsAbsolute(fileName))
        return Forward(SQLReadFileDSN, "SQLReadFileDSN", fileName, section, key, buffer, size, length);
    LockingCall call("SQLReadFileDSN");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLReadFileDSN, "SQLReadFileDSN", fileName, section, key, buffer, size, length);
}

BOOL INSTAPI SQLReadFileDSNW(LPCWSTR fileName, LPCWSTR section, LPCWSTR key, LPWSTR buffer, WORD size,
                             WORD* length) {
    // Spelt out because IsAbsolute takes narrow characters only; the rule is the same.
    if (fileName == nullptr || fileName[0] == '/')
        return Forward(SQLReadFileDSNW, "SQLReadFileDSNW", fileName, section, key, buffer, size, length);
    LockingCall call("SQLReadFileDSNW");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLReadFileDSNW, "SQLReadFileDSNW", fileName, section, key, buffer, size, length);
}

BOOL INSTAPI SQLWriteFileDSN(LPCSTR fileName, LPCSTR section, LPCSTR key, LPCSTR value) {
    // Writing follows the rule of reading: only a bare name needs the folder, and so the lock. The
    // section, key and value play no part in the choice.
    if (fileName == nullptr || IsAbsolute(fileName))
        return Forward(SQLWriteFileDSN, "SQLWriteFileDSN", fileName, section, key, value);
    LockingCall call("SQLWriteFileDSN");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLWriteFileDSN, "SQLWriteFileDSN", fileName, section, key, value);
}

BOOL INSTAPI SQLWriteFileDSNW(LPCWSTR fileName, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
    // The null test must come first, since the second test reads the first character.
    if (fileName == nullptr || fileName[0] == '/')
        return Forward(SQLWriteFileDSNW, "SQLWriteFileDSNW", fileName, section, key, value);
    LockingCall call("SQLWriteFileDSNW");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLWriteFileDSNW, "SQLWriteFileDSNW", fileName, section, key, value);
}

// ---- Requests that read odbcinst.ini through the locked reading, or start a request ----

BOOL INSTAPI SQLManageDataSources(HWND parent) {
    // The parent window is the only argument and does not bear on the lock, so every call takes
    // it.
    LockingCall call("SQLManageDataSources");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLManageDataSources, "SQLManageDataSources", parent);
}

BOOL INSTAPI SQLRemoveDefaultDataSource(void) {
    // The request has no arguments at all, so nothing could exempt it from the lock.
    LockingCall call("SQLRemoveDefaultDataSource");
    if (!call.Acquired()) return kFailed;
    return Forward(SQLRemoveDefaultDataSource, "SQLRemoveDefaultDataSource");
}
