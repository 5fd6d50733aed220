// From DialogBoxParamA to the DSN Setup dialog's first frame on the screen, through the
// desktop front end: the dialog's template and resources are the library's, its owner is a
// window of the calling program's own (as an ODBC administrator passes), so the platform layer
// starts talsetup-desktop and sends it the view. A watcher on its own X connection notes when
// the window shows a drawn frame and presses Esc, which ends the dialog.
//   bench_desktop_first_frame [RUNS]     (DISPLAY: an X display, e.g. Xvfb's)
// The first run starts the program (cold); later runs reuse it, as a process's later dialogs do.
#include "first_frame_watch.h"
#include "resources/resource.h"

#include <windows.h>

#include <talwin/resources.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

extern const talwin::ResourceTable gModuleResources;

namespace {

INT_PTR CALLBACK SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (message != WM_INITDIALOG) return FALSE;
    SetDlgItemTextA(dialog, IDC_DSN_NAME, "Kestrine Demo");
    SetDlgItemTextA(dialog, IDC_DSN_DESCRIPTION, "Demonstration data");
    for (const char* name : {"DEMODATA", "KSTRSYS", "ORDERS"})
        SendDlgItemMessageA(dialog, IDC_DATABASE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessageA(dialog, IDC_DATABASE, CB_SETCURSEL, 0, 0);
    return TRUE;
}

double Milliseconds(desktopbench::Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "bench_desktop_first_frame: DISPLAY names no X display\n");
        return 2;
    }
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    ::setenv("TALSETUP_FRONTEND", "graphical", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    HMODULE module = talwin::ModuleFromAddress(&gModuleResources);
    talwin::RegisterModuleResources(module, &gModuleResources);
    // A window of the program's own, which the layer never dereferences.
    HWND foreignOwner = reinterpret_cast<HWND>(1);

    std::vector<double> warm;
    for (int run = 0; run < runs; ++run) {
        auto watching = std::async(std::launch::async, [display] {
            return desktopbench::WaitForFirstFrame(display, "Kestrine ODBC Engine DSN Setup", std::chrono::seconds(20), true);
        });
        auto started = desktopbench::Clock::now();
        INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_DSN_SETUP), foreignOwner, SetupProc, 0);
        auto seen = watching.get();
        if (!seen || result != IDCANCEL) {
            std::fprintf(stderr, "bench_desktop_first_frame: run %d: %s (DialogBoxParamA gave %ld)\n", run + 1,
                         seen ? "the dialog did not end with Esc" : "no frame was seen", static_cast<long>(result));
            return 1;
        }
        double taken = Milliseconds(*seen - started);
        if (run == 0) {
            std::printf("cold (program started): %.1f ms\n", taken);
        } else {
            warm.push_back(taken);
        }
    }
    if (!warm.empty()) {
        std::sort(warm.begin(), warm.end());
        std::printf("warm (program running): median %.1f ms, min %.1f, max %.1f over %zu dialogs\n", warm[warm.size() / 2],
                    warm.front(), warm.back(), warm.size());
    }
    talwin::UnregisterModuleResources(module);
    return 0;
}
