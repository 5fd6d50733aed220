// Functions that unixODBC's installer exports besides those of odbcinst.h, declared here as
// its sources define them (its own header for them is not installed). The handles of its ini
// and property routines are pointers to its structures, passed through untouched.
#pragma once

#include <odbcinst.h>

extern "C" {
using UnixOdbcIni = void*;
using UnixOdbcProperty = void*;

// These declarations are kept in step with the library by hand. Under C linkage a symbol carries
// no parameter types, so a wrong signature here still links and only goes wrong when the function
// is called.
int __SQLGetPrivateProfileStringNL(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, LPSTR buffer, int size,
                                   LPCSTR fileName);
// No length goes with fileName here or with the buffers of the odbcinst_ functions below, so the
// caller must bring room for a whole path.
BOOL _odbcinst_UserINI(char* fileName, BOOL verify);
BOOL _odbcinst_SystemINI(char* fileName, BOOL verify);
BOOL _odbcinst_FileINI(char* path);
char* odbcinst_system_file_path(char* buffer);
char* odbcinst_system_file_name(char* buffer);
char* odbcinst_user_file_path(char* buffer);
char* odbcinst_user_file_name(char* buffer);
BOOL _SQLDriverConnectPrompt(HWND window, SQLCHAR* dsn, SQLSMALLINT length);
BOOL _SQLDriverConnectPromptW(HWND window, SQLWCHAR* dsn, SQLSMALLINT length);
int inst_logPushMsg(char* module, char* function, int line, int severity, int code, char* message);

// Construct and Destruct take the address of the list's handle, the others the handle itself. Both
// handle types are void*, so the compiler accepts an address, or an ini handle, where a property
// handle belongs.
int ODBCINSTConstructProperties(char* driver, UnixOdbcProperty* first);
int ODBCINSTSetProperty(UnixOdbcProperty first, char* property, char* value);
int ODBCINSTDestructProperties(UnixOdbcProperty* first);
int ODBCINSTAddProperty(UnixOdbcProperty first, char* property, char* value);
int ODBCINSTValidateProperty(UnixOdbcProperty first, char* property, char* message);
int ODBCINSTValidateProperties(UnixOdbcProperty first, UnixOdbcProperty bad, char* message);

// Stores the new handle through ini; the calls below take that handle by value. Changes reach the
// file through iniCommit, which therefore comes before iniClose.
int iniOpen(UnixOdbcIni* ini, char* fileName, char* comment, char leftBracket, char rightBracket, char equal,
            int create);
int iniClose(UnixOdbcIni ini);
int iniCommit(UnixOdbcIni ini);
int iniObjectFirst(UnixOdbcIni ini);
int iniObjectNext(UnixOdbcIni ini);
int iniObjectSeek(UnixOdbcIni ini, char* object);
int iniObjectSeekSure(UnixOdbcIni ini, char* object);
int iniObjectEOL(UnixOdbcIni ini);
int iniObject(UnixOdbcIni ini, char* object);
int iniObjectDelete(UnixOdbcIni ini);
int iniPropertyFirst(UnixOdbcIni ini);
int iniPropertyNext(UnixOdbcIni ini);
int iniPropertyEOL(UnixOdbcIni ini);
int iniProperty(UnixOdbcIni ini, char* property);
int iniPropertyInsert(UnixOdbcIni ini, char* property, char* value);
int iniValue(UnixOdbcIni ini, char* value);
// out is bounded by outSize, unlike the buffers of iniObject, iniProperty and iniValue, which come
// without a size.
int iniElement(char* data, char separator, char terminator, int element, char* out, int outSize);
int iniToUpper(char* text);
}

// The installer's BOOL answers.
inline constexpr BOOL kFailed = 0;
// Being inline, the constants can be included by several sources of one program without clashing.
inline constexpr BOOL kSucceeded = 1;
