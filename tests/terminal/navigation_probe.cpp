// Runs a template of the window tests (DLG_EVERY_CONTROL unless another id is given) on a parent
// window the layer did not make, so that it comes up on the terminal. When the dialog is
// cancelled, the control with the focus and the checked radio buttons go to the file named first:
//   navigation_probe OUT [DIALOG]   -> "focus ID checked ID,ID"
#include <windows.h>

#include <talwin/resources.h>

#include "../platform/windows/navigation_cases.h"

#include <fstream>
#include <string>

namespace {

std::string gOut;

INT_PTR WINAPI NavigationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL) return FALSE;
    std::ofstream out(gOut);
    out << "focus " << GetDlgCtrlID(GetFocus()) << " checked ";
    const char* comma = "";
    for (int radio : navtest::kRadioButtons)
        if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED) {
            out << comma << radio;
            comma = ",";
        }
    out << "\n";
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    gOut = argv[1];
    const int dialog = argc == 3 ? std::stoi(argv[2]) : DLG_EVERY_CONTROL;
    HMODULE module = talwin::ModuleFromAddress(&gModuleResources);
    talwin::RegisterModuleResources(module, &gModuleResources);
    INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(dialog), reinterpret_cast<HWND>(1), NavigationProc, 0);
    return result == IDCANCEL ? 0 : 3;
}
