// A program that runs a dialog of its own template on a parent window the layer did not make,
// as a program of the Linux ODBC administrators does, so that the dialog comes up on the
// terminal front end of the controlling terminal. What the user left in the dialog goes to the
// file named first:
//   dialog_probe OUT   -> "ok TEXT|SELECTED,..." or "cancel", or "failed N" when no dialog ran
// Work shows the wait cursor until a file OUT.go appears (or 20 seconds pass).
#include "dialog_probe_ids.h"

#include <windows.h>

#include <talwin/resources.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string gOut;

const char* const kEntries[] = {
    "/srv/kestrine/data/first/a-location-whose-name-is-longer-than-the-list",
    "/srv/kestrine/data/second",
    "/srv/kestrine/data/third",
};

void Work() {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(gOut + ".go") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void Report(HWND dialog) {
    char text[64] = {};
    GetDlgItemTextA(dialog, IDC_PROBE_TEXT, text, sizeof text);
    int selected[8] = {};
    auto count = SendDlgItemMessageA(dialog, IDC_PROBE_LIST, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(selected));
    std::ofstream out(gOut);
    out << "ok " << text << "|";
    for (LRESULT index = 0; index < count; ++index) out << (index > 0 ? "," : "") << selected[index];
    out << "\n";
}

INT_PTR WINAPI ProbeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessageA(dialog, IDC_PROBE_TEXT, EM_LIMITTEXT, 24, 0);
            for (const char* entry : kEntries)
                SendDlgItemMessageA(dialog, IDC_PROBE_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            SendDlgItemMessageA(dialog, IDC_PROBE_LIST, LB_SETHORIZONTALEXTENT, 600, 0);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_PROBE_WORK: Work(); return TRUE;
                case IDOK: Report(dialog); EndDialog(dialog, IDOK); return TRUE;
                case IDCANCEL: std::ofstream(gOut) << "cancel\n"; EndDialog(dialog, IDCANCEL); return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    gOut = argv[1];
    HMODULE module = talwin::ModuleFromAddress(&gModuleResources);
    talwin::RegisterModuleResources(module, &gModuleResources);
    // A handle this layer never made: the dialog is for whoever sits at the terminal.
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_PROBE), reinterpret_cast<HWND>(1), ProbeProc, 0);
    if (result == -1) std::ofstream(gOut) << "failed " << GetLastError() << "\n";
    return result == -1 ? 3 : 0;
}
