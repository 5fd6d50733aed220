// MessageBoxA: asked of the current front end. A box owned by a window that this layer did not
// create (a program's own window: "you may ask the user") goes to the interactive front end
// when there is none current, as that program's dialogs do. Otherwise, with no front end, a box
// that only informs is not shown: the library puts its text into the installer error, and a
// library never writes to its host's streams. A box that asks cannot be shown and fails
// (returns 0), as Win32's does, so that nothing is ever chosen for a user who was not asked.
#include <windows.h>

#include <talwin/frontend.h>

#include <string>

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    talwin::MessageBoxRequest request;
    request.owner = hWnd;
    request.text = lpText != nullptr ? lpText : "";
    request.caption = lpCaption != nullptr ? std::string(lpCaption) : std::string(talwin::kDefaultMessageBoxCaption);
    request.flags = uType;
    if (talwin::FrontEnd* frontEnd = talwin::CurrentFrontEnd()) return frontEnd->ShowMessageBox(request);
    if (hWnd != nullptr && !IsWindow(hWnd)) {
        if (talwin::FrontEnd* frontEnd = talwin::InteractiveFrontEnd()) {
            // Current while the box is up, so that its cursor and any nested question reach the
            // same person.
            talwin::CurrentFrontEndScope scope(frontEnd);
            return frontEnd->ShowMessageBox(request);
        }
    }
    if (talwin::MessageBoxAsks(uType)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return talwin::DefaultMessageBoxAnswer(uType);
}
