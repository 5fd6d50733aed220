/* The installer functions the library calls. Each looks the installer's own function up on
 * every call (the installer library is loaded on the first one) and passes the arguments on
 * unchanged, each call with the installer's configuration mode kept across it (iODBC's
 * forgets it; see installer_habits.cpp). Like everything of the library but its entries they are hidden (the library is
 * built with hidden visibility and its version script exports nothing else): inside a process
 * that has the installer loaded they must never be found in place of its functions. */
#include "installer/odbc_installer.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef BOOL(INSTAPI *PFN_SQLWriteDSNToIni)(LPCSTR, LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLRemoveDSNFromIni)(LPCSTR);
typedef BOOL(INSTAPI *PFN_SQLWritePrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
typedef int(INSTAPI *PFN_SQLGetPrivateProfileString)(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR);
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

/* SQLGetPrivateProfileString's own, or its unlocked twin where the installer has one. */
static PFN_SQLGetPrivateProfileString FindReadingFunction(void)
{
    PFN_SQLGetPrivateProfileString pfn =
        (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)FindInstallerProc(INSTALLER_UNLOCKED_READ);
    if (pfn == NULL)
        pfn = (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLGetPrivateProfileString");
    return pfn;
}

/* Section names compare as the installer compares them: letters without regard to case. */
static BOOL SameLettersOfName(const char *pchText, const char *pszSection, size_t cbSection)
{
    for (size_t i = 0; i < cbSection; i++) {
        if (tolower((unsigned char)pchText[i]) != tolower((unsigned char)pszSection[i]))
            return FALSE;
    }
    return TRUE;
}

static BOOL SameSectionName(const char *pszFirst, const char *pszSecond)
{
    size_t cbFirst = strlen(pszFirst);
    return cbFirst == strlen(pszSecond) && SameLettersOfName(pszFirst, pszSecond, cbFirst);
}

/* What the library's own read of the file says of a section. */
typedef enum { SECTION_ABSENT, SECTION_HELD, SECTION_UNSURE } SECTION_SEEN;

/* Lines longer than this may be cut by the installer's reader, and what follows one read as a
 * line of its own: a file that has one is left to the installer. */
#define SURE_LINE_LENGTH 900

/* Whether the line holds a '[' with the name after it, in any case. */
static BOOL LineMayNameSection(const char *pchLine, const char *pchEnd, const char *pszSection, size_t cbSection)
{
    const char *pchBracket = (const char *)memchr(pchLine, '[', (size_t)(pchEnd - pchLine));
    if (pchBracket == NULL)
        return FALSE;
    for (const char *p = pchBracket + 1; (size_t)(pchEnd - p) >= cbSection; p++) {
        if (SameLettersOfName(p, pszSection, cbSection))
            return TRUE;
    }
    return FALSE;
}

/* Whether the line is the section's header as it is written: "[name]" from its first character,
 * the name in any case, nothing after it but blanks. */
static BOOL LineIsSectionHeader(const char *pchLine, const char *pchEnd, const char *pszSection, size_t cbSection)
{
    while (pchEnd > pchLine && (pchEnd[-1] == '\r' || pchEnd[-1] == ' ' || pchEnd[-1] == '\t'))
        pchEnd--;
    return (size_t)(pchEnd - pchLine) == cbSection + 2 && pchLine[0] == '[' && pchEnd[-1] == ']' &&
           SameLettersOfName(pchLine + 1, pszSection, cbSection);
}

/* Reads the whole file; NULL when it cannot be read. */
static char *ReadWholeFile(LPCSTR lpszFile, size_t *pcbText)
{
    FILE *pFile = fopen(lpszFile, "rb");
    if (pFile == NULL)
        return NULL;
    char *pszText = NULL;
    size_t cbText = 0;
    size_t cbRoom = 0;
    BOOL fRead = TRUE;
    for (;;) {
        if (cbRoom - cbText < 4096) {
            size_t cbNew = cbRoom == 0 ? 16384 : cbRoom * 2;
            char *pszNew = cbRoom > 64 * 1024 * 1024 ? NULL : (char *)realloc(pszText, cbNew);
            if (pszNew == NULL) {
                fRead = FALSE;
                break;
            }
            pszText = pszNew;
            cbRoom = cbNew;
        }
        size_t cbGot = fread(pszText + cbText, 1, cbRoom - cbText, pFile);
        cbText += cbGot;
        if (cbGot == 0) {
            fRead = !ferror(pFile);
            break;
        }
    }
    fclose(pFile);
    if (!fRead) {
        free(pszText);
        return NULL;
    }
    *pcbText = cbText;
    return pszText;
}

/* The section as one read of the file's bytes shows it. Every header that the installer can take
 * for the name is a line with a '[' and the name after it, so "absent" is certain; the header as
 * the installer writes it, in a file of short lines, is certainly held. Anything else (a comment
 * or a value that names it, a header with blanks inside) is left to the installer's own list,
 * and so is a file the library cannot read. Each of the installer's reads is a whole parse of the
 * file, which grows with the number of its data sources. */
static SECTION_SEEN SeeSectionInFile(LPCSTR lpszSection)
{
    CHAR szFile[DATA_SOURCE_PATH_SIZE];
    BOOL fSystem = FALSE;
    size_t cbSection = strlen(lpszSection);
    size_t cbText = 0;

    if (!GetDataSourceFileName(szFile, sizeof(szFile), &fSystem))
        return SECTION_UNSURE;
    char *pszText = ReadWholeFile(szFile, &cbText);
    if (pszText == NULL)
        return SECTION_UNSURE;
    BOOL fNamed = FALSE;
    BOOL fHeader = FALSE;
    BOOL fLongLine = FALSE;
    for (const char *pchLine = pszText; pchLine < pszText + cbText;) {
        const char *pchEnd = (const char *)memchr(pchLine, '\n', (size_t)(pszText + cbText - pchLine));
        if (pchEnd == NULL)
            pchEnd = pszText + cbText;
        if ((size_t)(pchEnd - pchLine) > SURE_LINE_LENGTH)
            fLongLine = TRUE;
        if (LineMayNameSection(pchLine, pchEnd, lpszSection, cbSection)) {
            fNamed = TRUE;
            if (LineIsSectionHeader(pchLine, pchEnd, lpszSection, cbSection))
                fHeader = TRUE;
        }
        pchLine = pchEnd + 1;
    }
    free(pszText);
    if (!fNamed)
        return SECTION_ABSENT;
    return fHeader && !fLongLine ? SECTION_HELD : SECTION_UNSURE;
}

/* Whether the data-source file holds a section of that name. Where the library's own read cannot
 * tell, the installer's list of sections is read in a room that grows until it holds it. */
static BOOL DataSourceFileHasSection(LPCSTR lpszSection, BOOL *pfPresent)
{
    PFN_SQLGetPrivateProfileString pfnRead = FindReadingFunction();
    int cbRoom = 4096;

    *pfPresent = FALSE;
    SECTION_SEEN seen = SeeSectionInFile(lpszSection);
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
    PFN_SQLGetPrivateProfileString pfn =
        (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)GetInstallerProc("SQLGetPrivateProfileString");
    if (pfn == NULL)
        return 0;
    PFN_SQLGetPrivateProfileString pfnUnlocked =
        (PFN_SQLGetPrivateProfileString)(UNTYPED_PROC)FindInstallerProc(INSTALLER_UNLOCKED_READ);
    if (pfnUnlocked != NULL)
        pfn = pfnUnlocked;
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

    if (!InstallerListsDataSources())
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
