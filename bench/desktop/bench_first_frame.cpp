// From DialogBoxParamA to the DSN Setup dialog's first frame on the screen, through the
// desktop front end: the dialog's template and resources are the library's, its owner is a
// window of the calling program's own (as an ODBC administrator passes), so the platform layer
// starts talsetup-desktop and sends it the view. A watcher on its own X connection notes when
// the window shows a drawn frame and presses Esc, which ends the dialog.
//   bench_desktop_first_frame [RUNS]     (DISPLAY: an X display, e.g. Xvfb's)
// The program ends with a process's last dialog, so every run starts it afresh. Each run is
// paired with a bare GTK 3 program that opens one window (bench_bare_gtk_window, beside this
// one), timed from its start to its first frame, which is read from its pipe.
#include "first_frame_watch.h"
#include "resources/resource.h"

#include <windows.h>

#include <talwin/resources.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <string_view>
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

// The file `name` in the folder of this program.
std::string BesideThisProgram(const char* self, const char* name) {
    std::string path = self;
    auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

// Starts the bare window and waits for the line it prints at its first frame: the time from
// its start to that frame, as a dialog's includes starting the desktop program.
std::optional<double> BareWindowFirstFrame(const std::string& program) {
    auto started = desktopbench::Clock::now();
    std::FILE* pipe = ::popen(("'" + program + "'").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    char line[128];
    std::optional<double> taken;
    if (std::fgets(line, sizeof line, pipe) != nullptr && std::string_view(line).starts_with("first frame"))
        taken = Milliseconds(desktopbench::Clock::now() - started);
    ::pclose(pipe);
    return taken;
}

void PrintRow(const char* label, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-34s %8.2f %8.2f %8.2f\n", label, values.front(), values[values.size() / 2], values.back());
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

    const std::string bare = BesideThisProgram(argv[0], "bench_bare_gtk_window");
    std::vector<double> ours, peer, ratio;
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
        std::optional<double> bareTaken = BareWindowFirstFrame(bare);
        if (!bareTaken) {
            std::fprintf(stderr, "bench_desktop_first_frame: %s showed no frame\n", bare.c_str());
            return 1;
        }
        ours.push_back(Milliseconds(*seen - started));
        peer.push_back(*bareTaken);
        ratio.push_back(ours.back() / peer.back());
    }
    std::printf("%-34s %8s %8s %8s\n", "from the call to the first frame", "min", "median", "max");
    PrintRow("DSN Setup dialog, ms", ours);
    PrintRow("bare GTK 3 window, ms", peer);
    PrintRow("ratio", ratio);
    talwin::UnregisterModuleResources(module);
    return 0;
}
