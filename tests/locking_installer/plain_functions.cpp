// The installer's functions that never take the configuration lock, handed on as they are.
#include "real_installer.h"
#include "unixodbc_extras.h"

using lockinst::Forward;

// ---- Installer errors ----

SQLRETURN INSTAPI SQLInstallerError(WORD index, DWORD* code, LPSTR message, WORD size, WORD* length) {
    // The pattern of this whole group: no LockingCall is made, so these functions work during a
    // request too. Forward casts the symbol it finds to the type of its first argument, so that
    // argument and the quoted name must belong to the same function. A wrong name still compiles
    // and would call a function with another signature.
    return Forward(SQLInstallerError, "SQLInstallerError", index, code, message, size, length);
}
// The wide functions are looked up under their own names, and no text is converted on the way. A
// release that has only the narrow function is not served through it.
SQLRETURN INSTAPI SQLInstallerErrorW(WORD index, DWORD* code, LPWSTR message, WORD size, WORD* length) {
    return Forward(SQLInstallerErrorW, "SQLInstallerErrorW", index, code, message, size, length);
}
// A setup library posts its errors through this during a request. They land in the real library's
// own list, the same one that SQLInstallerError above reads, which is how they reach the caller of
// the request.
SQLRETURN INSTAPI SQLPostInstallerError(DWORD code, LPCSTR message) {
    return Forward(SQLPostInstallerError, "SQLPostInstallerError", code, message);
}
SQLRETURN INSTAPI SQLPostInstallerErrorW(DWORD code, LPCWSTR message) {
    return Forward(SQLPostInstallerErrorW, "SQLPostInstallerErrorW", code, message);
}
// `module`, `function` and `message` are plain char pointers, as the C library declares them. The
// signature has to match the declaration exactly, because Forward takes the real function's type
// from it.
int inst_logPushMsg(char* module, char* function, int line, int severity, int code, char* message) {
    return Forward(inst_logPushMsg, "inst_logPushMsg", module, function, line, severity, code, message);
}

// ---- Names and paths ----

BOOL INSTAPI SQLValidDSN(LPCSTR dsn) { return Forward(SQLValidDSN, "SQLValidDSN", dsn); }
// Checks only the name it is given, so it needs neither the mode nor the lock.
BOOL INSTAPI SQLValidDSNW(LPCWSTR dsn) { return Forward(SQLValidDSNW, "SQLValidDSNW", dsn); }
// No size is passed with `fileName`, so the caller must supply room for the longest file name,
// whatever the actual path. The setup library of the tests uses FILENAME_MAX + 1 characters for
// this.
BOOL _odbcinst_UserINI(char* fileName, BOOL verify) {
    return Forward(_odbcinst_UserINI, "_odbcinst_UserINI", fileName, verify);
}
// The same demands on the buffer as for the user file. `verify` goes on as given, and a FALSE
// result may come from the real library or from a release that lacks the function.
BOOL _odbcinst_SystemINI(char* fileName, BOOL verify) {
    return Forward(_odbcinst_SystemINI, "_odbcinst_SystemINI", fileName, verify);
}
// The result is the real library's pointer, passed back as it is. It is null when the release
// lacks the function, so a caller that supports older releases has to test it before use.
char* odbcinst_system_file_path(char* buffer) {
    return Forward(odbcinst_system_file_path, "odbcinst_system_file_path", buffer);
}
// Takes a buffer without a size, so its room is the caller's responsibility here too.
char* odbcinst_system_file_name(char* buffer) {
    return Forward(odbcinst_system_file_name, "odbcinst_system_file_name", buffer);
}
// Forwarded on its own and not built from the file name function below, so that the real library's
// rules for the user's folder apply unaltered.
char* odbcinst_user_file_path(char* buffer) {
    return Forward(odbcinst_user_file_path, "odbcinst_user_file_path", buffer);
}
// As with the three functions above, nothing is written to `buffer` when the release lacks the
// function.
char* odbcinst_user_file_name(char* buffer) {
    return Forward(odbcinst_user_file_name, "odbcinst_user_file_name", buffer);
}

// The newer releases' reading without the lock. Older ones have none and do not lock.
int __SQLGetPrivateProfileStringNL(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer, int size,
                                   LPCSTR fileName) {
    // The symbol is tested here because Forward alone would answer 0 for a missing function, and a
    // caller could not tell that from an entry that is empty.
    if (lockinst::RealSymbol("__SQLGetPrivateProfileStringNL") != nullptr)
        return Forward(__SQLGetPrivateProfileStringNL, "__SQLGetPrivateProfileStringNL", section, entry,
                       defaultValue, buffer, size, fileName);
    // Forwards to the real function and does not call this library's SQLGetPrivateProfileString.
    // That one takes the lock, so a setup library using the reading without the lock would be
    // refused on older releases.
    return Forward(SQLGetPrivateProfileString, "SQLGetPrivateProfileString", section, entry, defaultValue, buffer,
                   size, fileName);
}

// ---- Drivers and translators (odbcinst.ini, read and written without the mode) ----

BOOL INSTAPI SQLGetInstalledDrivers(LPSTR buffer, WORD size, WORD* length) {
    // While the real function runs, Forward keeps this thread marked as inside the real installer.
    // If it calls an exported function that comes back through this library, the call can be told
    // from one made by the program.
    return Forward(SQLGetInstalledDrivers, "SQLGetInstalledDrivers", buffer, size, length);
}
// `size` is passed on unchanged, in whatever unit the real wide function expects; nothing is
// converted to bytes here.
BOOL INSTAPI SQLGetInstalledDriversW(LPWSTR buffer, WORD size, WORD* length) {
    return Forward(SQLGetInstalledDriversW, "SQLGetInstalledDriversW", buffer, size, length);
}
// `infFile` is not examined: unlike the file names of the locking functions, it does not decide
// how the call is handled.
BOOL INSTAPI SQLGetAvailableDrivers(LPCSTR infFile, LPSTR buffer, WORD size, WORD* length) {
    return Forward(SQLGetAvailableDrivers, "SQLGetAvailableDrivers", infFile, buffer, size, length);
}
BOOL INSTAPI SQLGetAvailableDriversW(LPCWSTR infFile, LPWSTR buffer, WORD size, WORD* length) {
    return Forward(SQLGetAvailableDriversW, "SQLGetAvailableDriversW", infFile, buffer, size, length);
}
// `path` is filled by the real library within `size`, and `length` receives what it reports.
// Neither is touched when the release lacks the function, so callers should look at the result
// first.
BOOL INSTAPI SQLInstallDriver(LPCSTR infFile, LPCSTR driver, LPSTR path, WORD size, WORD* length) {
    return Forward(SQLInstallDriver, "SQLInstallDriver", infFile, driver, path, size, length);
}
BOOL INSTAPI SQLInstallDriverW(LPCWSTR infFile, LPCWSTR driver, LPWSTR path, WORD size, WORD* length) {
    return Forward(SQLInstallDriverW, "SQLInstallDriverW", infFile, driver, path, size, length);
}
// `pathIn` and `pathOut` are separate arguments and only the second is written to. `request` goes
// on as a number without being checked, so the real library alone decides which values it accepts.
BOOL INSTAPI SQLInstallDriverEx(LPCSTR driver, LPCSTR pathIn, LPSTR pathOut, WORD size, WORD* length, WORD request,
                                LPDWORD usage) {
    return Forward(SQLInstallDriverEx, "SQLInstallDriverEx", driver, pathIn, pathOut, size, length, request, usage);
}
// Same order of arguments as the narrow function; only the text types differ.
BOOL INSTAPI SQLInstallDriverExW(LPCWSTR driver, LPCWSTR pathIn, LPWSTR pathOut, WORD size, WORD* length,
                                 WORD request, LPDWORD usage) {
    return Forward(SQLInstallDriverExW, "SQLInstallDriverExW", driver, pathIn, pathOut, size, length, request,
                   usage);
}
// `usage` is filled by the real library. It is meaningful only after a successful call, since a
// missing function leaves it as it was.
BOOL INSTAPI SQLRemoveDriver(LPCSTR driver, BOOL removeDsn, LPDWORD usage) {
    return Forward(SQLRemoveDriver, "SQLRemoveDriver", driver, removeDsn, usage);
}
BOOL INSTAPI SQLRemoveDriverW(LPCWSTR driver, BOOL removeDsn, LPDWORD usage) {
    return Forward(SQLRemoveDriverW, "SQLRemoveDriverW", driver, removeDsn, usage);
}
// The request number is handed on unchanged. The translation into a user form that ConfigDSN sees
// belongs to data source requests and has no counterpart here.
BOOL INSTAPI SQLConfigDriver(HWND parent, WORD request, LPCSTR driver, LPCSTR arguments, LPSTR message, WORD size,
                             WORD* length) {
    return Forward(SQLConfigDriver, "SQLConfigDriver", parent, request, driver, arguments, message, size, length);
}
// `message`, `size` and `length` belong together as the output; the arguments before them are
// input only.
BOOL INSTAPI SQLConfigDriverW(HWND parent, WORD request, LPCWSTR driver, LPCWSTR arguments, LPWSTR message,
                              WORD size, WORD* length) {
    return Forward(SQLConfigDriverW, "SQLConfigDriverW", parent, request, driver, arguments, message, size, length);
}
// Only reports a path through `path` and `length`; there is no name or mode to consider.
BOOL INSTAPI SQLInstallDriverManager(LPSTR path, WORD size, WORD* length) {
    return Forward(SQLInstallDriverManager, "SQLInstallDriverManager", path, size, length);
}
BOOL INSTAPI SQLInstallDriverManagerW(LPWSTR path, WORD size, WORD* length) {
    return Forward(SQLInstallDriverManagerW, "SQLInstallDriverManagerW", path, size, length);
}
// The count behind `usage` is kept by the real installer, and this library holds no copy of it.
BOOL INSTAPI SQLRemoveDriverManager(LPDWORD usage) {
    return Forward(SQLRemoveDriverManager, "SQLRemoveDriverManager", usage);
}
// There are two output buffers, each with its own size and length. The sizes have the same type,
// as do the lengths, so swapping them would compile and let the real library write past the
// smaller buffer. Keep the order of the declaration.
BOOL INSTAPI SQLGetTranslator(HWND parent, LPSTR name, WORD nameSize, WORD* nameLength, LPSTR path, WORD pathSize,
                              WORD* pathLength, DWORD* option) {
    return Forward(SQLGetTranslator, "SQLGetTranslator", parent, name, nameSize, nameLength, path, pathSize,
                   pathLength, option);
}
// The same pairing of buffers and sizes holds for the wide form.
BOOL INSTAPI SQLGetTranslatorW(HWND parent, LPWSTR name, WORD nameSize, WORD* nameLength, LPWSTR path,
                               WORD pathSize, WORD* pathLength, DWORD* option) {
    return Forward(SQLGetTranslatorW, "SQLGetTranslatorW", parent, name, nameSize, nameLength, path, pathSize,
                   pathLength, option);
}
// Takes the translator from an inf file, with `infFile` as an extra first argument. Apart from
// that its arguments match those of SQLInstallTranslatorEx below, so the two are easily confused
// when one is edited.
BOOL INSTAPI SQLInstallTranslator(LPCSTR infFile, LPCSTR translator, LPCSTR pathIn, LPSTR pathOut, WORD size,
                                  WORD* length, WORD request, LPDWORD usage) {
    return Forward(SQLInstallTranslator, "SQLInstallTranslator", infFile, translator, pathIn, pathOut, size, length,
                   request, usage);
}
// Eight arguments, several of them pointers of the same type. The compiler cannot catch two that
// change places, so compare the order with the declaration.
BOOL INSTAPI SQLInstallTranslatorW(LPCWSTR infFile, LPCWSTR translator, LPCWSTR pathIn, LPWSTR pathOut, WORD size,
                                   WORD* length, WORD request, LPDWORD usage) {
    return Forward(SQLInstallTranslatorW, "SQLInstallTranslatorW", infFile, translator, pathIn, pathOut, size,
                   length, request, usage);
}
// Has no inf file: the description comes in `translator` itself. It is forwarded to the real
// function of this name and not rewritten as a call of SQLInstallTranslator.
BOOL INSTAPI SQLInstallTranslatorEx(LPCSTR translator, LPCSTR pathIn, LPSTR pathOut, WORD size, WORD* length,
                                    WORD request, LPDWORD usage) {
    return Forward(SQLInstallTranslatorEx, "SQLInstallTranslatorEx", translator, pathIn, pathOut, size, length,
                   request, usage);
}
BOOL INSTAPI SQLInstallTranslatorExW(LPCWSTR translator, LPCWSTR pathIn, LPWSTR pathOut, WORD size, WORD* length,
                                     WORD request, LPDWORD usage) {
    return Forward(SQLInstallTranslatorExW, "SQLInstallTranslatorExW", translator, pathIn, pathOut, size, length,
                   request, usage);
}
// Works by the translator's name alone, and `usage` is the only output.
BOOL INSTAPI SQLRemoveTranslator(LPCSTR translator, LPDWORD usage) {
    return Forward(SQLRemoveTranslator, "SQLRemoveTranslator", translator, usage);
}
BOOL INSTAPI SQLRemoveTranslatorW(LPCWSTR translator, LPDWORD usage) {
    return Forward(SQLRemoveTranslatorW, "SQLRemoveTranslatorW", translator, usage);
}
// The three texts are all of type LPCSTR, so their order matters and is not checked by the
// compiler.
BOOL INSTAPI SQLInstallODBC(HWND parent, LPCSTR infFile, LPCSTR sourcePath, LPCSTR drivers) {
    return Forward(SQLInstallODBC, "SQLInstallODBC", parent, infFile, sourcePath, drivers);
}
BOOL INSTAPI SQLInstallODBCW(HWND parent, LPCWSTR infFile, LPCWSTR sourcePath, LPCWSTR drivers) {
    return Forward(SQLInstallODBCW, "SQLInstallODBCW", parent, infFile, sourcePath, drivers);
}
// `parent` is passed on as it is, null included; whether a window is needed is for the real
// library to judge.
BOOL INSTAPI SQLCreateDataSource(HWND parent, LPCSTR dsn) {
    return Forward(SQLCreateDataSource, "SQLCreateDataSource", parent, dsn);
}
BOOL INSTAPI SQLCreateDataSourceW(HWND parent, LPCWSTR dsn) {
    return Forward(SQLCreateDataSourceW, "SQLCreateDataSourceW", parent, dsn);
}
// `dsn` is written to by the real library, and `length` is a signed SQLSMALLINT here, not the WORD
// used for sizes elsewhere in this group. The leading underscore is part of the exported name and
// must also appear in the quoted one.
BOOL _SQLDriverConnectPrompt(HWND window, SQLCHAR* dsn, SQLSMALLINT length) {
    return Forward(_SQLDriverConnectPrompt, "_SQLDriverConnectPrompt", window, dsn, length);
}
// The wide prompt has its own symbol too, and `length` is not recalculated for the wider
// characters.
BOOL _SQLDriverConnectPromptW(HWND window, SQLWCHAR* dsn, SQLSMALLINT length) {
    return Forward(_SQLDriverConnectPromptW, "_SQLDriverConnectPromptW", window, dsn, length);
}

// ---- Driver properties ----

int ODBCINSTConstructProperties(char* driver, UnixOdbcProperty* first) {
    // Takes the address of the handle, because the real library stores the start of the new list
    // there. Later calls get the handle itself.
    return Forward(ODBCINSTConstructProperties, "ODBCINSTConstructProperties", driver, first);
}
// Takes the handle by value, so the list can be changed but the caller's handle cannot.
int ODBCINSTSetProperty(UnixOdbcProperty first, char* property, char* value) {
    return Forward(ODBCINSTSetProperty, "ODBCINSTSetProperty", first, property, value);
}
// Takes the address again, as the construction does. The list has to be released here, by the
// library that allocated it, and not with a free or delete of the caller's.
int ODBCINSTDestructProperties(UnixOdbcProperty* first) {
    return Forward(ODBCINSTDestructProperties, "ODBCINSTDestructProperties", first);
}
int ODBCINSTAddProperty(UnixOdbcProperty first, char* property, char* value) {
    return Forward(ODBCINSTAddProperty, "ODBCINSTAddProperty", first, property, value);
}
// `message` has no size beside it, so the caller must provide enough room for the text.
int ODBCINSTValidateProperty(UnixOdbcProperty first, char* property, char* message) {
    return Forward(ODBCINSTValidateProperty, "ODBCINSTValidateProperty", first, property, message);
}
// `first` and `bad` have the same type, so exchanging them would not be noticed by the compiler.
int ODBCINSTValidateProperties(UnixOdbcProperty first, UnixOdbcProperty bad, char* message) {
    return Forward(ODBCINSTValidateProperties, "ODBCINSTValidateProperties", first, bad, message);
}

// ---- The ini routines ----

int iniOpen(UnixOdbcIni* ini, char* fileName, char* comment, char leftBracket, char rightBracket, char equal,
            int create) {
    // Stores the new handle through `ini`; all the routines below depend on it. The handle comes
    // from the real library and is only passed along, so this library keeps no record of open
    // files.
    return Forward(iniOpen, "iniOpen", ini, fileName, comment, leftBracket, rightBracket, equal, create);
}
// Ends the handle's life: it must not be passed to any routine after this.
int iniClose(UnixOdbcIni ini) { return Forward(iniClose, "iniClose", ini); }
// Changes made through the handle stay in memory until this writes them to the file, so it has to
// come before iniClose if they are to be kept.
int iniCommit(UnixOdbcIni ini) { return Forward(iniCommit, "iniCommit", ini); }
// An object is a section of the file. The position is kept inside the handle, so one handle cannot
// serve two walks at once.
int iniObjectFirst(UnixOdbcIni ini) { return Forward(iniObjectFirst, "iniObjectFirst", ini); }
int iniObjectNext(UnixOdbcIni ini) { return Forward(iniObjectNext, "iniObjectNext", ini); }
// Moves the handle's current section, which the property routines below then work on.
int iniObjectSeek(UnixOdbcIni ini, char* object) { return Forward(iniObjectSeek, "iniObjectSeek", ini, object); }
// Differs from iniObjectSeek in adding the section when it is missing, which suits a caller about
// to write.
int iniObjectSeekSure(UnixOdbcIni ini, char* object) {
    return Forward(iniObjectSeekSure, "iniObjectSeekSure", ini, object);
}
// The test that ends a walk: start with iniObjectFirst, go on with iniObjectNext, and stop when
// this is true.
int iniObjectEOL(UnixOdbcIni ini) { return Forward(iniObjectEOL, "iniObjectEOL", ini); }
// Copies the current section's name into `object` without knowing its room, so the buffer must be
// large enough for the longest name.
int iniObject(UnixOdbcIni ini, char* object) { return Forward(iniObject, "iniObject", ini, object); }
int iniObjectDelete(UnixOdbcIni ini) { return Forward(iniObjectDelete, "iniObjectDelete", ini); }
// Walks the entries of the current section only, so a section has to be chosen first.
int iniPropertyFirst(UnixOdbcIni ini) { return Forward(iniPropertyFirst, "iniPropertyFirst", ini); }
int iniPropertyNext(UnixOdbcIni ini) { return Forward(iniPropertyNext, "iniPropertyNext", ini); }
int iniPropertyEOL(UnixOdbcIni ini) { return Forward(iniPropertyEOL, "iniPropertyEOL", ini); }
int iniProperty(UnixOdbcIni ini, char* property) { return Forward(iniProperty, "iniProperty", ini, property); }
// Adds to the current section; the file itself is unchanged until iniCommit.
int iniPropertyInsert(UnixOdbcIni ini, char* property, char* value) {
    return Forward(iniPropertyInsert, "iniPropertyInsert", ini, property, value);
}
// Reads the value of the current entry, again into a buffer whose size is not passed.
int iniValue(UnixOdbcIni ini, char* value) { return Forward(iniValue, "iniValue", ini, value); }
// Works on the text in `data` alone and needs no open handle. Here the room is given, in
// `outSize`.
int iniElement(char* data, char separator, char terminator, int element, char* out, int outSize) {
    return Forward(iniElement, "iniElement", data, separator, terminator, element, out, outSize);
}
// Changes the text in place, so it must not be given a string literal.
int iniToUpper(char* text) { return Forward(iniToUpper, "iniToUpper", text); }
