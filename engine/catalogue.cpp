/* Requests on the engine's catalogue of named databases: the buffers of info codes 4113, 4115,
 * 4116 and 4117 are built here, sent through the utility library's forwarders and their
 * replies copied back to the callers.
 *
 * A reply is the utility library's word on what it wrote, and is not believed blindly: every
 * length in it is held against the buffer that it describes before a byte is read, and every
 * copy is cut to the room the caller gave. */
#include "engine/catalogue.h"
#include "engine/utility_ifc.h"

#include <stdlib.h>
#include <string.h>

NamedDatabaseFlags gDatabaseFlags;

/* Fixed part of a named-database record: the two lengths, the flags, three length words and
 * three closing NULs. */
#define RECORD_FIXED_SIZE 23
#define RECORD_FLAGS_OFFSET 4
#define RECORD_NAME_FIELD 14

/* A text field's length word holds the text's width plus 3, in 16 bits. */
#define LENGTH_WORD_MAX 0xFFFF
#define FIELD_TEXT_MAX (LENGTH_WORD_MAX - 3)

/* The longest name that is sent: what a 513-byte name buffer holds before its NUL. */
#define NAME_TEXT_MAX (DATABASE_NAME_BUFFER - 1)

/* Length word, names and spare byte of the names list. */
#define NAMES_LIST_HEADER 2
#define NAMES_LIST_OVERHEAD 3
/* The most whole name slots that the list's length word can name: 3,276 of them. */
#define NAMES_ROUND_ROOM (LENGTH_WORD_MAX / DATABASE_NAME_SLOT * DATABASE_NAME_SLOT)

static void PutWord(BYTE *pb, DWORD dwValue)
{
    pb[0] = (BYTE)(dwValue & 0xFF);
    pb[1] = (BYTE)((dwValue >> 8) & 0xFF);
}

static DWORD GetWord(const BYTE *pb)
{
    return (DWORD)pb[0] | ((DWORD)pb[1] << 8);
}

static DWORD Smaller(DWORD dwA, DWORD dwB)
{
    return dwA < dwB ? dwA : dwB;
}

/* Copies at most cbMax bytes of lpText, stopping at its NUL. The destination is zero-filled, so
 * the rest of its field and its closing NUL are already there. */
static void CopyTextIntoField(BYTE *pbField, LPCSTR lpText, DWORD cbMax)
{
    DWORD i;

    if (lpText == NULL)
        return;
    for (i = 0; i < cbMax && lpText[i] != '\0'; i++)
        pbField[i] = (BYTE)lpText[i];
}

/* Copies a reply's text, up to its NUL, out of cbSource bytes of the reply into a caller's
 * buffer of cbBuffer bytes; the copy is cut to the buffer and always closed by a NUL. */
static void CopyTextFromReply(LPSTR lpBuffer, DWORD cbBuffer, const BYTE *pbSource, DWORD cbSource)
{
    DWORD cbCopy, i;

    if (lpBuffer == NULL || cbBuffer == 0)
        return;
    cbCopy = Smaller(cbSource, cbBuffer - 1);
    for (i = 0; i < cbCopy && pbSource[i] != '\0'; i++)
        lpBuffer[i] = (CHAR)pbSource[i];
    lpBuffer[i] = '\0';
}

WORD GetNamedDatabaseCount(LONG hEngine, WORD wKind, DWORD *pdwCount)
{
    BYTE abCell[2];
    WORD wStatus;

    PutWord(abCell, wKind);
    wStatus = (WORD)DBUGetInfo(hEngine, wKind, DBU_INFO_DATABASE_COUNT, sizeof(abCell), abCell,
                               sizeof(abCell), abCell);
    if (wStatus == 0)
        *pdwCount = GetWord(abCell);
    return wStatus;
}

/* One names request: offers cbRoom bytes of room (at most the 16-bit word's worth), with the
 * 20 bytes at lpFirstSlot (or as many as the room holds) as its first slot, and copies the
 * names returned into lpNames. *pdwReturned is the bytes copied, never more than cbRoom;
 * *pfSent whether the request went out at all. */
static WORD RequestNames(LONG hEngine, WORD wKind, DWORD cbRoom, LPCSTR lpFirstSlot, LPSTR lpNames,
                         DWORD *pdwReturned, BOOL *pfSent)
{
    DWORD cbList = cbRoom + NAMES_LIST_OVERHEAD;
    BYTE *pbList;
    WORD wStatus;

    *pdwReturned = 0;
    *pfSent = FALSE;
    pbList = (BYTE *)calloc(cbList, 1);
    if (pbList == NULL)
        return STATUS_CATALOGUE_NO_MEMORY;
    /* The engine may answer 222 of its own; only this one means that nothing went out. */
    *pfSent = TRUE;

    PutWord(pbList, cbRoom);
    /* A room smaller than a slot is all there is of the first slot. */
    memcpy(pbList + NAMES_LIST_HEADER, lpFirstSlot, Smaller(cbRoom, DATABASE_NAME_SLOT));

    wStatus = (WORD)DBUGetInfo(hEngine, wKind, DBU_INFO_DATABASE_NAMES, cbList, pbList, cbList, pbList);

    /* Copied back whatever the status. The returned length is the engine's claim: it is cut
     * to the room offered, which both the reply buffer and the caller's buffer hold. */
    if (lpNames != NULL) {
        *pdwReturned = Smaller(GetWord(pbList), cbRoom);
        memcpy(lpNames, pbList + NAMES_LIST_HEADER, *pdwReturned);
    }

    free(pbList);
    return wStatus;
}

WORD GetNamedDatabaseList(LONG hEngine, WORD wKind, DWORD *pdwLength, LPSTR lpNames)
{
    DWORD dwRoom = *pdwLength;
    DWORD dwDelivered = 0;
    DWORD cbReturned = 0;
    char achFirstSlot[DATABASE_NAME_SLOT];
    char achFirstName[DATABASE_NAME_SLOT];
    BOOL fSent;
    WORD wStatus;

    /* The caller's first slot goes along. */
    memset(achFirstSlot, 0, sizeof(achFirstSlot));
    if (lpNames != NULL)
        memcpy(achFirstSlot, lpNames, Smaller(dwRoom, DATABASE_NAME_SLOT));

    /* A room that the list's 16-bit length word can name goes in one request, as it is. */
    if (dwRoom <= LENGTH_WORD_MAX || lpNames == NULL) {
        wStatus = RequestNames(hEngine, wKind, Smaller(dwRoom, LENGTH_WORD_MAX), achFirstSlot, lpNames,
                               &cbReturned, &fSent);
        if (fSent)
            *pdwLength = cbReturned;
        return wStatus;
    }

    /* A larger room is filled by several requests of as many whole slots as the word can name.
     * Each request after the first carries the last name delivered in its first slot, which
     * the engine reads as "continue after this name". An engine that does not continue
     * answers with the list from its start again; that answer is dropped, and the list stays
     * cut where the first request cut it. */
    memset(achFirstName, 0, sizeof(achFirstName));
    for (;;) {
        DWORD cbRound = Smaller(dwRoom - dwDelivered, NAMES_ROUND_ROOM);
        BOOL fContinued = dwDelivered > 0;

        wStatus = RequestNames(hEngine, wKind, cbRound, achFirstSlot, lpNames + dwDelivered, &cbReturned, &fSent);
        if (!fSent && !fContinued)
            return wStatus;

        if (fContinued && cbReturned >= DATABASE_NAME_SLOT &&
            (memcmp(lpNames + dwDelivered, achFirstSlot, DATABASE_NAME_SLOT) == 0 ||
             memcmp(lpNames + dwDelivered, achFirstName, DATABASE_NAME_SLOT) == 0)) {
            memset(lpNames + dwDelivered, 0, cbReturned);
            wStatus = STATUS_LIST_TRUNCATED;
            break;
        }
        if (!fContinued && cbReturned >= DATABASE_NAME_SLOT)
            memcpy(achFirstName, lpNames, DATABASE_NAME_SLOT);
        dwDelivered += cbReturned;

        /* Only a cut list of whole names, with room left for more, goes on. */
        if (wStatus != STATUS_LIST_TRUNCATED || cbReturned < DATABASE_NAME_SLOT ||
            cbReturned % DATABASE_NAME_SLOT != 0 || dwRoom - dwDelivered < DATABASE_NAME_SLOT)
            break;
        memcpy(achFirstSlot, lpNames + dwDelivered - DATABASE_NAME_SLOT, DATABASE_NAME_SLOT);
    }

    *pdwLength = dwDelivered;
    return wStatus;
}

/* Copies a lookup's reply out of the record of cbRecord bytes into the caller's arguments.
 * cbName is the name's length as sent; cbDictionaryRoom and cbDataRoom the caller's buffer
 * sizes. Every field is read only where it lies inside the record. */
static void CopyRecordReply(const BYTE *pbRecord, DWORD cbRecord, DWORD cbName, LPSTR lpName,
                            NamedDatabaseFlags *pFlags, DWORD *pdwDictionaryLength,
                            LPSTR lpDictionary, DWORD cbDictionaryRoom, DWORD *pdwDataLength,
                            LPSTR lpDataLocations, DWORD cbDataRoom)
{
    DWORD cbDataReply = GetWord(pbRecord);
    DWORD cbDictionaryReply = GetWord(pbRecord + 2);
    DWORD dwDataText = cbName + 19;
    DWORD dwDictionaryText = cbName + cbDataReply + 22;
    DWORD cbDataField = 0, cbDictionaryField = 0;

    if (pFlags != NULL)
        memcpy(pFlags, pbRecord + RECORD_FLAGS_OFFSET, sizeof(NamedDatabaseFlags));

    /* The name keeps the place and the width that it was sent with. */
    CopyTextFromReply(lpName, DATABASE_NAME_BUFFER, pbRecord + RECORD_NAME_FIELD + 2, cbName + 1);

    /* The data field's own length word is not read: its width is the returned length. A
     * returned length that runs past the record is cut at the record's end, and so the
     * dictionary field behind it may start beyond the record and be empty. */
    if (dwDataText < cbRecord)
        cbDataField = Smaller(cbDataReply + 1, cbRecord - dwDataText);
    if (dwDictionaryText < cbRecord)
        cbDictionaryField = Smaller(cbDictionaryReply + 1, cbRecord - dwDictionaryText);

    /* A field outside the record is copied as the empty text. */
    CopyTextFromReply(lpDataLocations, cbDataRoom, cbDataField > 0 ? pbRecord + dwDataText : pbRecord, cbDataField);
    CopyTextFromReply(lpDictionary, cbDictionaryRoom,
                      cbDictionaryField > 0 ? pbRecord + dwDictionaryText : pbRecord, cbDictionaryField);

    /* The lengths handed back never claim more than the caller's buffers hold. */
    *pdwDataLength = Smaller(cbDataReply, cbDataRoom);
    *pdwDictionaryLength = Smaller(cbDictionaryReply, cbDictionaryRoom);
}

WORD TransferNamedDatabaseRecord(WORD wInfo, LONG hEngine, WORD wKind, LPSTR lpName,
                                 NamedDatabaseFlags *pFlags, DWORD *pdwDictionaryLength,
                                 LPSTR lpDictionary, DWORD *pdwDataLength, LPSTR lpDataLocations)
{
    DWORD cbDictionaryRoom = *pdwDictionaryLength;
    DWORD cbDataRoom = *pdwDataLength;
    DWORD cbName = lpName != NULL ? (DWORD)strnlen(lpName, NAME_TEXT_MAX) : 0;
    DWORD cbDictionary = cbDictionaryRoom;
    DWORD cbData = cbDataRoom;
    DWORD cbRecord, dwField;
    BYTE *pbRecord;
    WORD wStatus;

    /* The record's length words are 16 bits wide. A lookup asks for no more room than they
     * can name; a creation whose texts they cannot carry is not sent at all, since cutting
     * them would create the database somewhere the caller did not ask for. */
    if (cbDictionary > FIELD_TEXT_MAX || cbData > FIELD_TEXT_MAX) {
        if (wInfo != DBU_INFO_DATABASE_RECORD)
            return STATUS_CATALOGUE_NO_MEMORY;
        cbDictionary = Smaller(cbDictionary, FIELD_TEXT_MAX);
        cbData = Smaller(cbData, FIELD_TEXT_MAX);
    }

    cbRecord = cbName + cbDictionary + cbData + RECORD_FIXED_SIZE;
    pbRecord = (BYTE *)calloc(cbRecord, 1);
    if (pbRecord == NULL)
        return STATUS_CATALOGUE_NO_MEMORY;

    PutWord(pbRecord, cbData);
    PutWord(pbRecord + 2, cbDictionary);
    if (pFlags != NULL)
        memcpy(pbRecord + RECORD_FLAGS_OFFSET, pFlags, sizeof(NamedDatabaseFlags));
    PutWord(pbRecord + RECORD_NAME_FIELD, cbName + 3);
    CopyTextIntoField(pbRecord + RECORD_NAME_FIELD + 2, lpName, cbName);
    dwField = cbName + 17;
    PutWord(pbRecord + dwField, cbData + 3);
    CopyTextIntoField(pbRecord + dwField + 2, lpDataLocations, cbData);
    dwField = cbName + cbData + 20;
    PutWord(pbRecord + dwField, cbDictionary + 3);
    CopyTextIntoField(pbRecord + dwField + 2, lpDictionary, cbDictionary);

    if (wInfo == DBU_INFO_DATABASE_RECORD) {
        wStatus = (WORD)DBUGetInfo(hEngine, wKind, wInfo, cbRecord, pbRecord, cbRecord, pbRecord);
        if (wStatus == 0)
            CopyRecordReply(pbRecord, cbRecord, cbName, lpName, pFlags, pdwDictionaryLength,
                            lpDictionary, cbDictionaryRoom, pdwDataLength, lpDataLocations, cbDataRoom);
    } else {
        wStatus = (WORD)DBUSetInfo(hEngine, wKind, wInfo, cbRecord, pbRecord);
    }

    free(pbRecord);
    return wStatus;
}

WORD GetNamedDatabaseInfo(LONG hEngine, WORD wKind, LPSTR lpName, NamedDatabaseFlags *pFlags,
                          DWORD *pdwDictionaryLength, LPSTR lpDictionary, DWORD *pdwDataLength,
                          LPSTR lpDataLocations)
{
    return TransferNamedDatabaseRecord(DBU_INFO_DATABASE_RECORD, hEngine, wKind, lpName, pFlags,
                                       pdwDictionaryLength, lpDictionary, pdwDataLength, lpDataLocations);
}

WORD CreateNamedDatabase(LONG hEngine, WORD wKind, LPCSTR lpName, NamedDatabaseFlags *pFlags,
                         DWORD dwDictionaryLength, LPCSTR lpDictionary, DWORD dwDataLength,
                         LPCSTR lpDataLocations)
{
    /* A creation only reads its texts; the common routine writes into them for lookups only. */
    return TransferNamedDatabaseRecord(DBU_INFO_CREATE_DATABASE, hEngine, wKind, (LPSTR)lpName, pFlags,
                                       &dwDictionaryLength, (LPSTR)lpDictionary, &dwDataLength,
                                       (LPSTR)lpDataLocations);
}
