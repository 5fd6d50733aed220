/* The Options dialog: the open mode of the data source being edited and whether its driver
 * uses the OEM-to-ANSI translator. It changes the attribute record only; the DSN Setup
 * dialog's OK stores it. */
#include "dialogs/options_dialog.h"

#include "core/attributes.h"
#include "core/config_dsn.h"
#include "core/text.h"
#include "dialogs/dialog_routines.h"
#include "installer/odbc_installer.h"
#include "resources/resource.h"

#include <string.h>

#define ODBCINST_INI "odbcinst.ini"
#define HELP_CONTEXT_OPTIONS 1

#define TRANSLATORS_SECTION "ODBC Translators"
#define TRANSLATOR_NAME "Kestrine Software OEM to ANSI"

/* The open modes and their buttons. */
static const struct {
    int nButton;
    LPCSTR lpszValue;
} kOpenModes[] = {
#define OPEN_MODE(button, value, name) {IDC_MODE_##button, value},
#include "core/open_modes.def"
#undef OPEN_MODE
};

/* The order in which OK looks for the checked button. */
static const int kOkOrder[] = {IDC_MODE_NORMAL, IDC_MODE_READ_ONLY, IDC_MODE_ACCELERATED, IDC_MODE_EXCLUSIVE};

static LPCSTR OpenModeValue(int nButton)
{
    for (size_t i = 0; i < sizeof(kOpenModes) / sizeof(kOpenModes[0]); i++) {
        if (kOpenModes[i].nButton == nButton)
            return kOpenModes[i].lpszValue;
    }
    return "0";
}

/* Checks one radio button; the auto radio buttons of the group clear the others. */
static void CheckOpenMode(HWND hDlg, int nButton)
{
    for (size_t i = 0; i < sizeof(kOpenModes) / sizeof(kOpenModes[0]); i++)
        CheckDlgButton(hDlg, kOpenModes[i].nButton, kOpenModes[i].nButton == nButton ? BST_CHECKED : BST_UNCHECKED);
}

static void InitOpenMode(HWND hDlg)
{
    AttrSlot *pMode = Slot(KEY_OPENMODE);

    if (gfNewDSN) {
        CheckOpenMode(hDlg, IDC_MODE_NORMAL);
        return;
    }
    if (pMode->present != 1) {
        CheckOpenMode(hDlg, IDC_MODE_NORMAL);
        ShowStringMessage(hDlg, IDS_OPEN_MODE_MISSING, MB_ICONINFORMATION);
        return;
    }
    for (size_t i = 0; i < sizeof(kOpenModes) / sizeof(kOpenModes[0]); i++) {
        if (strcmp(pMode->value, kOpenModes[i].lpszValue) == 0) {
            CheckOpenMode(hDlg, kOpenModes[i].nButton);
            return;
        }
    }
    /* The stored value itself stays until OK replaces it. */
    CheckOpenMode(hDlg, IDC_MODE_NORMAL);
    ShowStringMessage(hDlg, IDS_OPEN_MODE_RESET, MB_ICONINFORMATION);
}

static void InitTranslator(HWND hDlg)
{
    char szRegistration[ATTR_VALUE_SIZE];
    AttrSlot *pTranslator = Slot(KEY_TRANSLATEDLL);

    memset(szRegistration, 0, sizeof(szRegistration));
    SQLGetPrivateProfileString(TRANSLATORS_SECTION, TRANSLATOR_NAME, "", szRegistration, sizeof(szRegistration),
                               ODBCINST_INI);
    if (CompareTextNoCase(szRegistration, "Installed") == 0) {
        EnableWindow(GetDlgItem(hDlg, IDC_OEM_ANSI), TRUE);
        if (pTranslator->present == 1 && pTranslator->value[0] != '\0')
            CheckDlgButton(hDlg, IDC_OEM_ANSI, BST_CHECKED);
    } else {
        CheckDlgButton(hDlg, IDC_OEM_ANSI, BST_UNCHECKED);
        EnableWindow(GetDlgItem(hDlg, IDC_OEM_ANSI), FALSE);
    }
}

static void StoreOptions(HWND hDlg)
{
    AttrSlot *pTranslator = Slot(KEY_TRANSLATEDLL);
    AttrSlot *pOption = Slot(KEY_TRANSLATEOPTION);

    for (size_t i = 0; i < sizeof(kOkOrder) / sizeof(kOkOrder[0]); i++) {
        if (IsDlgButtonChecked(hDlg, kOkOrder[i]) == BST_CHECKED) {
            strcpy(Slot(KEY_OPENMODE)->value, OpenModeValue(kOkOrder[i]));
            break;
        }
    }

    if (IsDlgButtonChecked(hDlg, IDC_OEM_ANSI) == BST_CHECKED)
        SQLGetPrivateProfileString(TRANSLATOR_NAME, "Translator", "", pTranslator->value, ATTR_VALUE_SIZE,
                                   ODBCINST_INI);
    else
        pTranslator->value[0] = '\0';
    pOption->value[0] = '\0';
    pTranslator->present = 1;
    pOption->present = 1;
}

/* The dialog procedure of template 124: OK puts the open mode and the translator into the
 * record, Cancel leaves the record as it was. */
INT_PTR CALLBACK OptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;

    switch (uMsg) {
    case WM_HELP:
        WinHelpA(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_OPTIONS);
        return TRUE;
    case WM_INITDIALOG:
        InitOpenMode(hDlg);
        InitTranslator(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            StoreOptions(hDlg);
            EndDialog(hDlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        case IDC_HELP_BUTTON:
            WinHelpA(hDlg, HELP_FILE, HELP_CONTEXT, HELP_CONTEXT_OPTIONS);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
