// DialogBoxParamA on a program's own window, through the graphical front end, until the
// desktop program says it drew the dialog and ends it: starting the program, the hello, the
// dialog's view out, the first frame and Esc back, and the program let go. With the tests'
// stand-in program (no toolkit, no display) this is the host's share of the time to the first
// frame; TALSETUP_DESKTOP_PROGRAM names another program to time, one that presses Esc once it
// has shown a dialog. Run: build/bin/bench_desktop
#include <windows.h>

#include <talwin/frontend.h>
#include <talwin/resources.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const HWND kProgramWindow = reinterpret_cast<HWND>(0x5150);

INT_PTR CALLBACK FillingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (message != WM_INITDIALOG) return FALSE;
    SetDlgItemTextA(dialog, 101, "Bench");
    for (int i = 0; i < 20; ++i) {
        char name[21];
        std::snprintf(name, sizeof name, "db%05d", i);
        SendDlgItemMessageA(dialog, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    return TRUE;
}

void FirstFrame(benchmark::State& state) {
    std::setlocale(LC_ALL, "C.UTF-8");
    auto script = std::filesystem::temp_directory_path() / ("bench_desktop." + std::to_string(::getpid()));
    std::ofstream(script) << "dialog 100\nescape\n";
    ::setenv("STANDIN_SCRIPT", script.c_str(), 1);
    ::setenv("TALSETUP_FRONTEND", "graphical", 1);
    ::setenv("TALSETUP_DESKTOP_PROGRAM", STANDIN_DESKTOP, 0);
    HMODULE module = talwin::ModuleFromAddress(&gModuleResources);
    talwin::RegisterModuleResources(module, &gModuleResources);
    talwin::FrontEnd* previous = talwin::SetFrontEnd(nullptr);
    for (auto _ : state) {
        INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(100), kProgramWindow, FillingProc, 0);
        if (result != IDCANCEL) {
            char why[512] = "";
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, why, sizeof why, nullptr);
            std::fprintf(stderr, "result %ld: %s\n", static_cast<long>(result), why);
            state.SkipWithError("the dialog did not end with Esc from the desktop program");
            break;
        }
    }
    talwin::SetFrontEnd(previous);
    talwin::UnregisterModuleResources(module);
    std::filesystem::remove(script);
}

BENCHMARK(FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
