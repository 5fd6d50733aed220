// DialogBoxParamA up to the modal loop's first wait for input, for a dialog whose
// WM_INITDIALOG fills a sorted drop-down list with N names (in the catalogue's order, which is
// not the list's) and selects one with CB_SELECTSTRING: the window manager's share of opening
// the DSN Setup dialog over a large catalogue. Run: build/bin/bench_windows
#include <windows.h>

#include <talwin/frontend.h>
#include <talwin/resources.h>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <vector>

namespace {

std::vector<std::string> gNames;

INT_PTR CALLBACK FillingProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    SendDlgItemMessageA(dialog, 101, EM_LIMITTEXT, 32, 0);
    SetDlgItemTextA(dialog, 101, "Bench");
    for (const auto& name : gNames) SendDlgItemMessageA(dialog, 109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    LRESULT found = SendDlgItemMessageA(dialog, 109, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("db01500"));
    SendDlgItemMessageA(dialog, 109, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return TRUE;
}

// Ends every dialog at its first wait.
class FirstWait : public talwin::FrontEnd {
public:
    int ShowMessageBox(const talwin::MessageBoxRequest&) override { return IDOK; }
    bool WaitForInput(HWND) override { return false; }
};

void OpenDialog(benchmark::State& state) {
    std::setlocale(LC_ALL, "C.UTF-8");
    HMODULE module = talwin::ModuleFromAddress(&gModuleResources);
    talwin::RegisterModuleResources(module, &gModuleResources);
    gNames.clear();
    // Mixed case, in an order that scatters them over the list.
    for (int i = 0; i < state.range(0); ++i) {
        char name[21];
        int n = (i * 7919) % static_cast<int>(state.range(0));
        std::snprintf(name, sizeof name, i % 2 ? "DB%05d" : "db%05d", n);
        gNames.emplace_back(name);
    }
    FirstWait frontEnd;
    talwin::FrontEnd* previous = talwin::SetFrontEnd(&frontEnd);
    for (auto _ : state) benchmark::DoNotOptimize(DialogBoxParamA(module, MAKEINTRESOURCEA(100), nullptr, FillingProc, 0));
    talwin::SetFrontEnd(previous);
    talwin::UnregisterModuleResources(module);
}

BENCHMARK(OpenDialog)->Arg(20)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
