/* The request's changes to the data-source file, and the check that the file the installer wrote
 * holds them and everything else it held. The installer rewrites the whole file for each call and
 * does not look at the results of its writes: on a full disk its file ends where the disk did.
 * The check reads both files as the installer reads them (a "[name]" line opens a section, a
 * "key=value" line is a key, blanks around both are not part of them, '#' and ';' lines are
 * comments) and wants every section and key of the old file in the new one, changed only as
 * noted. A file the library cannot read so surely (lines before the first section or without
 * '=', a name twice, lines the installer cuts) is held only to what can be told: every section
 * there, every noted change made, the last line whole. */
#include "installer/odbc_installer.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct IniKey {
    std::string name;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;
    BOOL fWordedByInstaller = FALSE; /* only looked for */
    BOOL fRemoved = FALSE;
};

struct IniFile {
    std::vector<IniSection> sections;
    /* Each name's first section, by the name in small letters: files of thousands of sections. */
    std::unordered_map<std::string, size_t> index;
    BOOL fSure = TRUE;
    BOOL fLongLine = FALSE; /* the installer cuts such a line when it reads it */
    BOOL fLastLineWhole = TRUE;
};

struct Change {
    DATA_SOURCE_CHANGE change;
    std::string section;
    std::string entry;
    std::string value;
};

}  // namespace

static BOOL gfJournal = FALSE;
static std::string gsBefore;
static std::vector<Change> gChanges;

static BOOL SameLetters(const std::string &first, const std::string &second)
{
    if (first.size() != second.size())
        return FALSE;
    for (size_t i = 0; i < first.size(); i++) {
        char a = first[i], b = second[i];
        if (a >= 'A' && a <= 'Z')
            a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = (char)(b - 'A' + 'a');
        if (a != b)
            return FALSE;
    }
    return TRUE;
}

static std::string Trimmed(const char *pchStart, const char *pchEnd)
{
    while (pchStart < pchEnd && (*pchStart == ' ' || *pchStart == '\t'))
        pchStart++;
    while (pchEnd > pchStart && (pchEnd[-1] == ' ' || pchEnd[-1] == '\t' || pchEnd[-1] == '\r'))
        pchEnd--;
    return std::string(pchStart, (size_t)(pchEnd - pchStart));
}

static std::string SmallLetters(const std::string &name)
{
    std::string small = name;
    for (auto &c : small) {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return small;
}

static IniSection *FindSection(IniFile &file, const std::string &name)
{
    auto found = file.index.find(SmallLetters(name));
    if (found == file.index.end() || file.sections[found->second].fRemoved)
        return NULL;
    return &file.sections[found->second];
}

static IniSection &AddSection(IniFile &file, const std::string &name)
{
    file.sections.push_back(IniSection{name, {}, FALSE, FALSE});
    file.index[SmallLetters(name)] = file.sections.size() - 1;
    return file.sections.back();
}

static IniKey *FindKey(IniSection &section, const std::string &name)
{
    for (auto &key : section.keys) {
        if (SameLetters(key.name, name))
            return &key;
    }
    return NULL;
}

static IniFile ReadIni(const std::string &text)
{
    IniFile file;
    IniSection *pSection = NULL;

    for (size_t nStart = 0; nStart < text.size();) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos) {
            nEnd = text.size();
            file.fLastLineWhole = FALSE;
        }
        const char *pchLine = text.data() + nStart;
        const char *pchEnd = text.data() + nEnd;
        if (nEnd - nStart >= INSTALLER_LINE_MAX)
            file.fLongLine = TRUE;
        std::string line = Trimmed(pchLine, pchEnd);
        nStart = nEnd + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                file.fSure = FALSE;
                continue;
            }
            std::string name = Trimmed(line.data() + 1, line.data() + line.size() - 1);
            if (FindSection(file, name) != NULL) {
                file.fSure = FALSE;
                file.sections.push_back(IniSection{name, {}, FALSE, FALSE});
            } else {
                AddSection(file, name);
            }
            pSection = &file.sections.back();
            continue;
        }
        size_t nEquals = line.find('=');
        if (pSection == NULL || nEquals == std::string::npos) {
            file.fSure = FALSE;
            continue;
        }
        IniKey key{Trimmed(line.data(), line.data() + nEquals), Trimmed(line.data() + nEquals + 1, line.data() + line.size())};
        if (FindKey(*pSection, key.name) != NULL)
            file.fSure = FALSE;
        pSection->keys.push_back(key);
    }
    return file;
}

static IniSection &SectionToWrite(IniFile &file, const std::string &name)
{
    IniSection *pSection = FindSection(file, name);
    if (pSection != NULL)
        return *pSection;
    return AddSection(file, name);
}

static void RemoveSection(IniFile &file, const std::string &name)
{
    for (auto &section : file.sections) {
        if (SameLetters(section.name, name))
            section.fRemoved = TRUE;
    }
}

static void Apply(IniFile &file, const Change &change)
{
    switch (change.change) {
    case DATA_SOURCE_SET_KEY: {
        IniSection &section = SectionToWrite(file, change.section);
        std::string value = Trimmed(change.value.data(), change.value.data() + change.value.size());
        IniKey *pKey = FindKey(section, change.entry);
        if (pKey != NULL)
            pKey->value = value;
        else
            section.keys.push_back(IniKey{change.entry, value});
        break;
    }
    case DATA_SOURCE_REMOVE_KEY: {
        IniSection *pSection = FindSection(file, change.section);
        if (pSection == NULL)
            break;
        for (size_t i = pSection->keys.size(); i-- > 0;) {
            if (SameLetters(pSection->keys[i].name, change.entry))
                pSection->keys.erase(pSection->keys.begin() + (long)i);
        }
        break;
    }
    case DATA_SOURCE_REMOVE_SECTION:
        RemoveSection(file, change.section);
        break;
    case DATA_SOURCE_WRITE_SECTION:
        SectionToWrite(file, change.section).fWordedByInstaller = TRUE;
        break;
    }
}

/* Whether the two hold the same keys with the same values (the order of keys is the installer's). */
static BOOL SameKeys(IniSection &expected, IniSection &written)
{
    if (expected.keys.size() != written.keys.size())
        return FALSE;
    for (const auto &key : expected.keys) {
        IniKey *pWritten = FindKey(written, key.name);
        if (pWritten == NULL || pWritten->value != key.value)
            return FALSE;
    }
    return TRUE;
}

static BOOL ReadFileText(LPCSTR lpszFile, std::string &text)
{
    FILE *pFile = fopen(lpszFile, "rb");
    if (pFile == NULL)
        return FALSE;
    char buffer[65536];
    size_t cbRead;
    text.clear();
    while ((cbRead = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
        text.append(buffer, cbRead);
    BOOL fRead = !ferror(pFile);
    fclose(pFile);
    return fRead;
}

BOOL BeginDataSourceJournal(LPCSTR lpszFile)
{
    gChanges.clear();
    gfJournal = FALSE;
    try {
        if (!ReadFileText(lpszFile, gsBefore))
            return FALSE;
    } catch (...) {
        return FALSE;
    }
    gfJournal = TRUE;
    return TRUE;
}

void NoteDataSourceChange(DATA_SOURCE_CHANGE change, LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (!gfJournal || lpszSection == NULL)
        return;
    try {
        gChanges.push_back(Change{change, lpszSection, lpszEntry == NULL ? "" : lpszEntry, lpszValue == NULL ? "" : lpszValue});
    } catch (...) {
        /* Without room for the note the file cannot be checked: it is taken for one not whole. */
        gChanges.clear();
        gfJournal = FALSE;
    }
}

void NoteDataSourceWrite(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (lpszEntry == NULL)
        NoteDataSourceChange(lpszValue == NULL ? DATA_SOURCE_REMOVE_SECTION : DATA_SOURCE_WRITE_SECTION, lpszSection,
                             NULL, NULL);
    else if (lpszValue == NULL)
        NoteDataSourceChange(DATA_SOURCE_REMOVE_KEY, lpszSection, lpszEntry, NULL);
    else
        NoteDataSourceChange(DATA_SOURCE_SET_KEY, lpszSection, lpszEntry, lpszValue);
}

BOOL DataSourceJournalHasChanges(void)
{
    return gfJournal && !gChanges.empty();
}

static BOOL WrittenWhole(const std::string &writtenText)
{
    IniFile expected = ReadIni(gsBefore);
    BOOL fSure = expected.fSure && !expected.fLongLine;
    for (const auto &change : gChanges)
        Apply(expected, change);
    IniFile written = ReadIni(writtenText);
    if (!writtenText.empty() && !written.fLastLineWhole)
        return FALSE;
    if (fSure && !written.fSure)
        return FALSE;
    for (auto &section : expected.sections) {
        if (section.fRemoved || SameLetters(section.name, DATA_SOURCE_LIST))
            continue;
        IniSection *pWritten = FindSection(written, section.name);
        if (pWritten == NULL)
            return FALSE;
        if (fSure && !section.fWordedByInstaller && !SameKeys(section, *pWritten))
            return FALSE;
    }
    /* Where the old file cannot be read surely, the changes noted are at least all made. */
    for (const auto &change : gChanges) {
        IniSection *pWritten = FindSection(written, change.section);
        if (SameLetters(change.section, DATA_SOURCE_LIST) || change.change == DATA_SOURCE_REMOVE_KEY)
            continue;
        if (change.change == DATA_SOURCE_REMOVE_SECTION) {
            /* Of a name held twice the installer removes one. */
            if (fSure && pWritten != NULL && FindSection(expected, change.section) == NULL)
                return FALSE;
        } else if (pWritten == NULL) {
            return FALSE;
        }
    }
    if (!fSure)
        return TRUE;
    for (const auto &section : written.sections) {
        if (!SameLetters(section.name, DATA_SOURCE_LIST) && FindSection(expected, section.name) == NULL)
            return FALSE;
    }
    return TRUE;
}

BOOL DataSourceFileWrittenWhole(LPCSTR lpszFile)
{
    if (!gfJournal)
        return FALSE;
    try {
        std::string written;
        return ReadFileText(lpszFile, written) && WrittenWhole(written);
    } catch (...) {
        return FALSE;
    }
}

BOOL DataSourceFileAsBefore(LPCSTR lpszFile)
{
    if (!gfJournal)
        return FALSE;
    try {
        std::string now;
        return ReadFileText(lpszFile, now) && now == gsBefore;
    } catch (...) {
        return FALSE;
    }
}

BOOL RestoreDataSourceFile(LPCSTR lpszFile)
{
    if (!gfJournal)
        return FALSE;
    FILE *pFile = fopen(lpszFile, "wb");
    if (pFile == NULL)
        return FALSE;
    BOOL fWritten = fwrite(gsBefore.data(), 1, gsBefore.size(), pFile) == gsBefore.size() && fflush(pFile) == 0;
    if (fclose(pFile) != 0)
        fWritten = FALSE;
    return fWritten;
}

void EndDataSourceJournal(void)
{
    gfJournal = FALSE;
    gChanges.clear();
    gsBefore.clear();
    gsBefore.shrink_to_fit();
}
