/* The ODBC installer's functions, bound at run time from the installer library. The library
 * calls SQLWriteDSNToIni, SQLRemoveDSNFromIni, SQLWritePrivateProfileString and
 * SQLGetPrivateProfileString (declared in odbcinst.h) as if they were the installer's; our
 * definitions find the installer's own and return 0 when they cannot. */
#ifndef TALSETUP_ODBC_INSTALLER_H
#define TALSETUP_ODBC_INSTALLER_H

#include <windows.h>
#include <odbcinst.h>

#include "installer/installer_line.h"
#include "installer/untyped_proc.h"

typedef int(INSTAPI *PFN_SQLGetPrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);

/* The installer library once loaded; kept for the life of the process. */
extern HMODULE ghInstaller;

/* Address of the installer's function of that name, or NULL after telling the user why. */
FARPROC GetInstallerProc(LPCSTR lpszName);

/* The same lookup without a word to the user: for the installer's helpers that the library can
 * do without. NULL when the library does not load or lacks the function. */
FARPROC FindInstallerProc(LPCSTR lpszName);

/* The file name under which the installer's functions find the data-source file of its
 * configuration mode. */
#define ODBC_INI_NAME "odbc.ini"

/* The odbc.ini file that the installer's data-source functions read and write now, as the
 * installer itself names it: the system file in its system configuration mode, else the user's.
 * FALSE when the installer cannot say or the name does not fit `cbFile` bytes. */
BOOL GetDataSourceFileName(LPSTR lpszFile, DWORD cbFile, BOOL *pfSystem);

/* The reading function of an installer that holds its configuration lock across ConfigDSN:
 * SQLGetPrivateProfileString's own, without the lock. unixODBC exports it from 2.3.13, the
 * release that began to hold the lock, and no installer without that lock has it. NULL, without a
 * word to the user, where the installer has none. */
PFN_SQLGetPrivateProfileString FindUnlockedReader(void);

/* The reading function every read of the library goes through: the unlocked one where the
 * installer has it, else SQLGetPrivateProfileString's own; NULL after telling the user why. */
PFN_SQLGetPrivateProfileString FindReadingFunction(void);

/* TRUE when the bound installer holds its (not recursive) configuration lock across ConfigDSN,
 * as its unlocked reading function shows: its functions that take that lock would wait for ever
 * when called from inside ConfigDSN, so the library's four installer functions then read through
 * the unlocked one and write to the data-source file by its full name. */
BOOL InstallerHoldsConfigLock(void);

/* While a request works on a copy of the data-source file, the installer functions read and
 * write the copy by its full name in place of the file of the mode, and GetDataSourceFileName
 * names it. ClearDataSourceFileCopy ends that and tells whether anything was written to the copy. */
void SetDataSourceFileCopy(LPCSTR lpszCopy, BOOL fSystem);
BOOL ClearDataSourceFileCopy(void);
BOOL DataSourceFileCopyInUse(void);
void NoteDataSourceFileWrite(void);

/* Called as each ConfigDSN call begins and ends: within the call GetDataSourceFileName names the
 * file of the mode the call began in, once. */
void BeginDataSourceRequest(void);
void EndDataSourceRequest(void);

/* What a call of an installer function keeps of the installer's state: iODBC's installer
 * forgets its configuration mode after each call, which the library then sets again. */
typedef struct tagInstallerCall {
    BOOL fRestoreMode;
    UWORD wMode;
} INSTALLER_CALL;
void BeginInstallerCall(INSTALLER_CALL *pCall);
void EndInstallerCall(const INSTALLER_CALL *pCall);

/* TRUE when a read of lpszFilename that found nothing in the call's mode is to be asked again of
 * the system's drivers: iODBC reads the user's odbcinst.ini alone in the user mode. */
BOOL ReadSystemDriversToo(const INSTALLER_CALL *pCall, LPCSTR lpszFilename);
void SetInstallerMode(UWORD wMode);

/* The driver argument of SQLWriteDSNToIni for the bound installer: the file itself for
 * unixODBC's, which writes it as it stands; for one that takes only a registered driver's
 * description, that of the driver registered with this file (in lpszDescription), or the file
 * when no driver is. */
LPCSTR DriverForInstaller(LPCSTR lpszDriverFile, LPSTR lpszDescription, DWORD cbDescription);

/* TRUE for an installer other than unixODBC's (iODBC's): it lists each data source in the
 * DATA_SOURCE_LIST section of odbc.ini under its driver's description. */
BOOL InstallerListsDataSources(void);
#define DATA_SOURCE_LIST "ODBC Data Sources"

/* TRUE for an installer that keeps the address of a posted error text rather than a copy
 * (iODBC's, and any other than unixODBC's, which copies it): it reads the text when its caller
 * asks for the error, which may be after the library is unloaded. */
BOOL InstallerKeepsPostedTextAddress(void);

/* Room for one value that the installer reads back. */
#define ATTR_VALUE_SIZE_FOR_INSTALLER 1025

/* What one read of the data-source file's bytes shows of a section, without asking the
 * installer: every header the installer can take for the name is a line with a '[' and the name
 * after it, so ABSENT is certain; the header as the installer writes it, in a file of lines the
 * installer reads whole, is certainly HELD. Anything else (a comment or a value that names it, a
 * header with blanks inside, a line longer than INSTALLER_LINE_WHOLE, a file that cannot be read)
 * is UNSURE: left to the installer's own list. See data_source_scan.cpp. */
typedef enum { SECTION_ABSENT, SECTION_HELD, SECTION_UNSURE } SECTION_SEEN;
SECTION_SEEN SeeSectionInFile(LPCSTR lpszFile, LPCSTR lpszSection);
/* Section names compare as the installer compares them: letters without regard to case. */
BOOL SameSectionName(LPCSTR lpszFirst, LPCSTR lpszSecond);

/* Loads the newer of the two copies of the installer library (search order, system directory),
 * after setting aside a broken copy in the system directory. NULL when neither loads. */
HMODULE LoadInstallerLibrary(void);

typedef DWORD(WINAPI *PFN_GetFileVersionInfoSizeA)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI *PFN_GetFileVersionInfoA)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI *PFN_VerQueryValueA)(LPCVOID, LPCSTR, LPVOID *, PUINT);

/* Loads "version.dll" and fills the three pointers; the caller frees the returned module.
 * NULL (and nothing left loaded) when the library or one of the functions is missing. */
HMODULE BindVersionFunctions(PFN_GetFileVersionInfoSizeA *ppfnSize, PFN_GetFileVersionInfoA *ppfnInfo,
                             PFN_VerQueryValueA *ppfnQuery);

/* Orders two fixed file-version records by their 64-bit file version: <0, 0 or >0. */
int CompareFileVersions(const VS_FIXEDFILEINFO *pFirst, const VS_FIXEDFILEINFO *pSecond);

/* A system copy smaller than this, without version information, is taken for broken. */
#define INSTALLER_BROKEN_COPY_SIZE 20000

/* What a request asks the installer to do to the data-source file, kept so that the file it wrote
 * can be checked before it takes the file's place (or, written in place, before the request says
 * it succeeded): the installer writes without looking at the results of its writes, and a full
 * disk leaves a file cut short. BeginDataSourceJournal reads the file as the request finds it;
 * each change the installer made (it said so) is noted, in order; DataSourceFileWrittenWhole
 * compares the file with the one read and the changes noted. A section that the installer words
 * as it pleases (iODBC's list, SQLWriteDSNToIni's own lines) is only looked for. */
typedef enum {
    DATA_SOURCE_SET_KEY,
    DATA_SOURCE_REMOVE_KEY,
    DATA_SOURCE_REMOVE_SECTION,
    DATA_SOURCE_WRITE_SECTION
} DATA_SOURCE_CHANGE;
BOOL BeginDataSourceJournal(LPCSTR lpszFile);
void NoteDataSourceChange(DATA_SOURCE_CHANGE change, LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
/* The change that SQLWritePrivateProfileString(section, entry, value) makes. */
void NoteDataSourceWrite(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
BOOL DataSourceJournalHasChanges(void);
BOOL DataSourceFileWrittenWhole(LPCSTR lpszFile);
/* Whether the file holds exactly what BeginDataSourceJournal read. */
BOOL DataSourceFileAsBefore(LPCSTR lpszFile);
/* Puts the file back as BeginDataSourceJournal read it; FALSE when it could not be written whole. */
BOOL RestoreDataSourceFile(LPCSTR lpszFile);
void EndDataSourceJournal(void);

#endif
