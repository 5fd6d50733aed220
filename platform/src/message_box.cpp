// MessageBoxA: asked of the current front end; with none, written to standard error and
// answered with the default button, so that a silent caller never waits on a person.
#include <windows.h>

#include <talwin/frontend.h>

#include <cstdio>
#include <string>

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    talwin::MessageBoxRequest request;
    request.owner = hWnd;
    request.text = lpText != nullptr ? lpText : "";
    request.caption = lpCaption != nullptr ? std::string(lpCaption) : std::string(talwin::kDefaultMessageBoxCaption);
    request.flags = uType;
    if (talwin::FrontEnd* frontEnd = talwin::CurrentFrontEnd()) return frontEnd->ShowMessageBox(request);
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    std::fflush(stderr);
    return talwin::DefaultMessageBoxAnswer(uType);
}
