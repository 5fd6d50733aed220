/* The installer functions the library calls. Each looks the installer's own function up on
 * every call (the installer library is loaded on the first one) and passes the arguments on
 * unchanged, each call with the installer's configuration mode kept across it (iODBC's
 * forgets it; see installer_habits.cpp). Like everything of the library but its entries they are hidden (the library is
 * built with hidden visibility and its version script exports nothing else): inside a process
 * that has the installer loaded they must never be found in place of its functions. */
#include "installer/odbc_installer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef BOOL(INSTAPI *PFN_SQLWriteDSNToIni)(LPCSTR, LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLRemoveDSNFromIni)(LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLWritePrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
typedef SQLRETURN(INSTAPI *PFN_SQLPostInstallerError)(DWORD, LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLValidDSN)(LPCSTR);

#define INSTALLER_FUNCTION extern "C"

/* Each call of the installer's own functions, with its mode kept across it. */
static BOOL CallWrite(PFN_SQLWritePrivateProfileString pfnWrite, LPCSTR lpszSection, LPCSTR lpszEntry,
                      LPCSTR lpszString, LPCSTR lpszFilename)
{
    INSTALLER_CALL call;
    BOOL fResult;

    BeginInstallerCall(&call);
    fResult = pfnWrite(lpszSection, lpszEntry, lpszString, lpszFilename);
    EndInstallerCall(&call);
    return fResult;
}

/* A read of odbcinst.ini that finds nothing in the user's (iODBC reads that alone in the user
 * mode) is asked of the system's. */
static int CallRead(PFN_SQLGetPrivateProfileString pfnRead, LPCSTR lpszSection, LPCSTR lpszEntry,
                    LPCSTR lpszDefault, LPSTR lpszRetBuffer, int cbRetBuffer, LPCSTR lpszFilename)
{
    INSTALLER_CALL call;
    int cbResult;

    BeginInstallerCall(&call);
    cbResult = pfnRead(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
    if (cbResult == 0 && ReadSystemDriversToo(&call, lpszFilename)) {
        SetInstallerMode(ODBC_SYSTEM_DSN);
        cbResult = pfnRead(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
    }
    EndInstallerCall(&call);
    return cbResult;
}

/* The data-source file by its full name. Two things ask for it: a request that works on a copy
 * of the file (SetDataSourceFileCopy), and an installer that holds its configuration lock across
 * ConfigDSN (InstallerHoldsConfigLock), whose functions that find odbc.ini through the
 * configuration mode take that lock while the library is called with it held. The same work is
 * then done with the file's full name: reads through the reading function (the unlocked one where
 * the installer has it), writes through SQLWritePrivateProfileString, which writes a named file
 * without the lock; a removal as the write that deletes the section; SQLWriteDSNToIni as that
 * removal and then the write of the section's Driver key, which leaves the same lines in the file
 * as the installer's own. */
static BOOL NamesDataSourceFile(void)
{
    return DataSourceFileCopyInUse() || InstallerHoldsConfigLock();
}

/* The installer treats any file name holding "odbcinst" as its driver registry, and a name
 * beginning with "/" as the file itself; all others are the data-source file of its mode. */
static BOOL IsModeDataSourceFile(LPCSTR lpszFilename)
{
    return lpszFilename != NULL && lpszFilename[0] != '\0' && lpszFilename[0] != '/' &&
           strstr(lpszFilename, "odbcinst") == NULL && strstr(lpszFilename, "ODBCINST") == NULL;
}

/* The data-source file's full name, with room for the installer's longest. */
#define DATA_SOURCE_PATH_SIZE 4112

static BOOL WriteByFullName(PFN_SQLWritePrivateProfileString pfnWrite, LPCSTR lpszSection, LPCSTR lpszEntry,
                            LPCSTR lpszString)
{
    CHAR szFile[DATA_SOURCE_PATH_SIZE];
    BOOL fSystem = FALSE;

    if (!GetDataSourceFileName(szFile, sizeof(szFile), &fSystem))
        return FALSE;
    NoteDataSourceFileWrite();
    if (!CallWrite(pfnWrite, lpszSection, lpszEntry, lpszString, szFile))
        return FALSE;
    NoteDataSourceWrite(lpszSection, lpszEntry, lpszString);
    return TRUE;
}

/* A read of the data-source file: of the copy while a request works on one, else of the file
 * of the mode, which the unlocked reading function finds as the locked one does. */
static int ReadDataSourceFile(PFN_SQLGetPrivateProfileString pfnRead, LPCSTR lpszSection, LPCSTR lpszEntry,
                              LPCSTR lpszDefault, LPSTR lpszRetBuffer, int cbRetBuffer)
{
    CHAR szFile[DATA_SOURCE_PATH_SIZE];
    BOOL fSystem = FALSE;

    if (!DataSourceFileCopyInUse())
        return CallRead(pfnRead, lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, ODBC_INI_NAME);
    if (!GetDataSourceFileName(szFile, sizeof(szFile), &fSystem))
        return 0;
    return CallRead(pfnRead, lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, szFile);
}

/* Whether the data-source file holds a section of that name. Where the library's own read cannot
 * tell, the installer's list of sections is read in a room that grows until it holds it. Each of
 * the installer's reads is a whole parse of the file, which grows with its data sources. */
static BOOL DataSourceFileHasSection(LPCSTR lpszSection, BOOL *pfPresent)
{
    PFN_SQLGetPrivateProfileString pfnRead = FindReadingFunction();
    int cbRoom = 4096;

    CHAR szFile[DATA_SOURCE_PATH_SIZE];
    BOOL fSystem = FALSE;
    SECTION_SEEN seen = SECTION_UNSURE;

    *pfPresent = FALSE;
    if (GetDataSourceFileName(szFile, sizeof(szFile), &fSystem))
        seen = SeeSectionInFile(szFile, lpszSection);
    if (seen != SECTION_UNSURE) {
        *pfPresent = seen == SECTION_HELD;
        return TRUE;
    }
    if (pfnRead == NULL)
        return FALSE;
    for (;;) {
        char *pszSections = (char *)malloc((size_t)cbRoom);
        if (pszSections == NULL)
            return FALSE;
        memset(pszSections, 0, (size_t)cbRoom);
        int nLength = ReadDataSourceFile(pfnRead, NULL, NULL, "", pszSections, cbRoom);
        if (nLength >= 0 && nLength < cbRoom - 2) {
            for (const char *p = pszSections; *p != '\0' && p < pszSections + cbRoom; p += strlen(p) + 1) {
                if (SameSectionName(p, lpszSection))
                    *pfPresent = TRUE;
            }
            free(pszSections);
            return TRUE;
        }
        free(pszSections);
        if (nLength < 0 || cbRoom > 64 * 1024 * 1024)
            return FALSE;
        cbRoom *= 4;
    }
}

static BOOL RemoveByFullName(PFN_SQLWritePrivateProfileString pfnWrite, LPCSTR lpszDSN)
{
    BOOL fPresent = FALSE;

    if (lpszDSN == NULL || lpszDSN[0] == '\0')
        return FALSE;
    if (!DataSourceFileHasSection(lpszDSN, &fPresent))
        return FALSE;
    /* The installer rewrites the file only when it held the section. */
    if (!fPresent)
        return TRUE;
    return WriteByFullName(pfnWrite, lpszDSN, NULL, NULL);
}

INSTALLER_FUNCTION BOOL INSTAPI SQLWriteDSNToIni(LPCSTR lpszDSN, LPCSTR lpszDriver)
{
    CHAR szDescription[ATTR_VALUE_SIZE_FOR_INSTALLER];
    LPCSTR lpszListed;
    INSTALLER_CALL call;
    BOOL fResult;

    PFN_SQLWriteDSNToIni pfn = (PFN_SQLWriteDSNToIni)(UNTYPED_PROC)GetInstallerProc("SQLWriteDSNToIni");
    if (pfn == NULL)
        return FALSE;
    lpszListed = DriverForInstaller(lpszDriver, szDescription, sizeof(szDescription));
    if (!NamesDataSourceFile()) {
        BeginInstallerCall(&call);
        fResult = pfn(lpszDSN, lpszListed);
        EndInstallerCall(&call);
        if (fResult) {
            NoteDataSourceChange(DATA_SOURCE_REMOVE_SECTION, lpszDSN, NULL, NULL);
            NoteDataSourceChange(DATA_SOURCE_WRITE_SECTION, lpszDSN, NULL, NULL);
        }
        /* An installer that takes the driver by its description and finds no registered driver
         * of this file takes the file for a description it does not know, and writes no file as
         * the driver (Windows' stores an empty "Driver"): the file is written as the driver. */
        if (fResult && lpszListed == lpszDriver && lpszDriver != NULL && strpbrk(lpszDriver, "/\\") != NULL &&
            InstallerListsDataSources())
            fResult = SQLWritePrivateProfileString(lpszDSN, "Driver", lpszDriver, ODBC_INI_NAME);
        return fResult;
    }

    PFN_SQLWritePrivateProfileString pfnWrite =
        (PFN_SQLWritePrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLWritePrivateProfileString");
    PFN_SQLValidDSN pfnValid = (PFN_SQLValidDSN)(UNTYPED_PROC)GetInstallerProc("SQLValidDSN");
    if (pfnWrite == NULL || pfnValid == NULL)
        return FALSE;
    /* The installer removes the section before it looks at its arguments. */
    RemoveByFullName(pfnWrite, lpszDSN);
    if (lpszDSN == NULL || lpszDSN[0] == '\0' || lpszDriver == NULL || lpszDriver[0] == '\0' || !pfnValid(lpszDSN))
        return FALSE;
    /* An installer that takes the driver by its description lists the data source with it. */
    if (lpszListed != lpszDriver && !WriteByFullName(pfnWrite, DATA_SOURCE_LIST, lpszDSN, lpszListed))
        return FALSE;
    return WriteByFullName(pfnWrite, lpszDSN, "Driver", lpszDriver);
}

INSTALLER_FUNCTION BOOL INSTAPI SQLRemoveDSNFromIni(LPCSTR lpszDSN)
{
    PFN_SQLRemoveDSNFromIni pfn =
        (PFN_SQLRemoveDSNFromIni)(UNTYPED_PROC)GetInstallerProc("SQLRemoveDSNFromIni");
    INSTALLER_CALL call;
    BOOL fResult;
    if (pfn == NULL)
        return FALSE;
    if (!NamesDataSourceFile()) {
        BeginInstallerCall(&call);
        fResult = pfn(lpszDSN);
        EndInstallerCall(&call);
        if (fResult)
            NoteDataSourceChange(DATA_SOURCE_REMOVE_SECTION, lpszDSN, NULL, NULL);
        return fResult;
    }

    PFN_SQLWritePrivateProfileString pfnWrite =
        (PFN_SQLWritePrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLWritePrivateProfileString");
    if (pfnWrite == NULL)
        return FALSE;
    if (InstallerListsDataSources() && lpszDSN != NULL && lpszDSN[0] != '\0')
        WriteByFullName(pfnWrite, DATA_SOURCE_LIST, lpszDSN, NULL);
    return RemoveByFullName(pfnWrite, lpszDSN);
}

INSTALLER_FUNCTION BOOL INSTAPI SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                                             LPCSTR lpszString, LPCSTR lpszFilename)
{
    PFN_SQLWritePrivateProfileString pfn =
        (PFN_SQLWritePrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLWritePrivateProfileString");
    if (pfn == NULL)
        return FALSE;
    if (IsModeDataSourceFile(lpszFilename) && NamesDataSourceFile())
        return lpszSection != NULL && lpszSection[0] != '\0' && WriteByFullName(pfn, lpszSection, lpszEntry, lpszString);
    BOOL fWritten = CallWrite(pfn, lpszSection, lpszEntry, lpszString, lpszFilename);
    if (fWritten && IsModeDataSourceFile(lpszFilename))
        NoteDataSourceWrite(lpszSection, lpszEntry, lpszString);
    return fWritten;
}

/* When the installer cannot be called the buffer keeps what it held: the caller sees 0
 * characters, not the default. */
INSTALLER_FUNCTION int INSTAPI SQLGetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                                          LPCSTR lpszDefault, LPSTR lpszRetBuffer,
                                                          int cbRetBuffer, LPCSTR lpszFilename)
{
    PFN_SQLGetPrivateProfileString pfn = FindReadingFunction();
    if (pfn == NULL)
        return 0;
    if (IsModeDataSourceFile(lpszFilename))
        return ReadDataSourceFile(pfn, lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer);
    return CallRead(pfn, lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
}

/* unixODBC's installer copies a posted text. Others may keep only its address (iODBC's does)
 * and read it when their caller asks for the error, after SQLConfigDataSource has unloaded us:
 * the library then stays loaded for the rest of the process, so that the text it posted is
 * still there to be read. */
static void KeepPostedTextReadable(void)
{
    HMODULE hSelf = NULL;

    if (!InstallerKeepsPostedTextAddress())
        return;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       (LPCSTR)(UNTYPED_PROC)KeepPostedTextReadable, &hSelf);
}

INSTALLER_FUNCTION SQLRETURN INSTAPI SQLPostInstallerError(DWORD dwErrorCode, LPCSTR lpszErrMsg)
{
    PFN_SQLPostInstallerError pfn =
        (PFN_SQLPostInstallerError)(UNTYPED_PROC)GetInstallerProc("SQLPostInstallerError");
    if (pfn == NULL)
        return SQL_ERROR;
    KeepPostedTextReadable();
    return pfn(dwErrorCode, lpszErrMsg);
}
