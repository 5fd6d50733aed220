// WinHelpA: the help file and topic are shown by the front end, if there is one.
#include <windows.h>

#include <talwin/frontend.h>

extern "C" BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
    talwin::FrontEnd* frontEnd = talwin::CurrentFrontEnd();
    if (frontEnd == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    talwin::HelpRequest request;
    request.window = hWndMain;
    request.file = lpszHelp != nullptr ? lpszHelp : "";
    request.command = uCommand;
    request.data = dwData;
    frontEnd->ShowHelp(request);
    return TRUE;
}
