// CTL3D32's four calls, bound at run time. CTL3D32.dll is looked for in the system folder only:
// Windows 10 and 11 have none, and a search by its bare name would go on to the current folder
// and the PATH, where anyone may have put a DLL of that name. It is loaded on the first call
// and kept, as the installer and the Driver Manager are. Without it the calls do what a dialog
// relies on and nothing more: the frame messages get the window's default handling, which is
// the system drawing the dialog as it draws any other.
#include <ctl3d.h>

#include <string>

namespace {

using RegisterCall = BOOL(WINAPI*)(HINSTANCE);
using FramePaintCall = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
using ColorChangeCall = BOOL(WINAPI*)();

struct Ctl3dCalls {
    RegisterCall registerCall = nullptr;
    RegisterCall unregisterCall = nullptr;
    FramePaintCall framePaint = nullptr;
    ColorChangeCall colorChange = nullptr;
};

template <typename Call>
Call Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

Ctl3dCalls Bind() {
    Ctl3dCalls calls;
    char folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return calls;
    const std::string file = std::string(folder, length) + "\\CTL3D32.dll";
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(file.c_str());
    SetErrorMode(previousMode);
    if (module == nullptr) return calls;
    calls.registerCall = Entry<RegisterCall>(module, "Ctl3dRegister");
    calls.unregisterCall = Entry<RegisterCall>(module, "Ctl3dUnregister");
    calls.framePaint = Entry<FramePaintCall>(module, "Ctl3dDlgFramePaint");
    calls.colorChange = Entry<ColorChangeCall>(module, "Ctl3dColorChange");
    return calls;
}

const Ctl3dCalls& Calls() {
    static const Ctl3dCalls calls = Bind();
    return calls;
}

}  // namespace

extern "C" BOOL WINAPI Ctl3dRegister(HINSTANCE hInstance) {
    return Calls().registerCall != nullptr ? Calls().registerCall(hInstance) : FALSE;
}

extern "C" BOOL WINAPI Ctl3dUnregister(HINSTANCE hInstance) {
    return Calls().unregisterCall != nullptr ? Calls().unregisterCall(hInstance) : FALSE;
}

// WM_SETTEXT, WM_NCPAINT and WM_NCACTIVATE as the window's default handling answers them, the
// same handling that CTL3D gives them after drawing its frame.
extern "C" BOOL WINAPI Ctl3dDlgFramePaint(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (Calls().framePaint != nullptr) return Calls().framePaint(hWnd, uMsg, wParam, lParam);
    return static_cast<BOOL>(DefWindowProcA(hWnd, uMsg, wParam, lParam));
}

extern "C" BOOL WINAPI Ctl3dColorChange(void) {
    return Calls().colorChange != nullptr ? Calls().colorChange() : FALSE;
}
