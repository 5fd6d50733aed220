// The Windows test program of the setup library, run under Wine: silent requests, refusals,
// the user scripts on the system's dialogs, and the connection string through the Driver
// Manager. One line per case; the exit status counts the failures.
//   kestrine-wine-test --scripts FOLDER --engine-driver FILE --ctl3d absent|present [--pictures FOLDER]
//                      [--only SCRIPT] [--no-connection REASON] [--trace FILE]
//                      [--part load|silent|refusals|dialogs|connections]...
// --ctl3d says whether the system has CTL3D32.dll (WINEDLLOVERRIDES="ctl3d32=" takes Wine's away).
// --trace names the file that holds Wine's trace of the installer (WINEDEBUG=fixme+odbc), where
// the records the library posts can be read while Wine's SQLPostInstallerError is a stub.
#include "dialog_user.h"
#include "report.h"
#include "sections.h"
#include "wine_differences.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == winetest::DialogUser::kMarker) {
        winetest::DialogUser::MarkerReached(lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window an administrator program would pass as the parent.
HWND MakeParent() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ParentProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = "KestrineWineTestParent";
    RegisterClassA(&windowClass);
    HWND parent = CreateWindowExA(0, windowClass.lpszClassName, "Kestrine setup under Wine", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  0, 0, 800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
    UpdateWindow(parent);
    return parent;
}

// The client driver's file as the library stores it: talclidr.dll in the folder of the engine
// driver's registered file, that folder spelled as registered.
std::string ClientDriverFile(const std::string& engineDriver) {
    return engineDriver.substr(0, engineDriver.find_last_of('\\') + 1) + "talclidr.dll";
}

std::string SetupFile(const std::string& engineDriver) {
    return engineDriver.substr(0, engineDriver.find_last_of('\\') + 1) + "TALSETUP.DLL";
}

}  // namespace

int main(int argc, char** argv) {
    winetest::Settings settings;
    std::set<std::string> parts;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--scripts") settings.scriptFolder = value;
        else if (option == "--engine-driver") settings.engineDriverFile = value;
        else if (option == "--pictures") settings.pictureFolder = value;
        else if (option == "--only") settings.onlyScript = value;
        else if (option == "--part") parts.insert(value);
        else if (option == "--trace") settings.traceFile = value;
        else if (option == "--ctl3d") settings.ctl3d = value;
        else if (option == "--no-connection") {
            settings.connect = false;
            settings.noConnectReason = value;
        } else {
            std::fprintf(stderr, "kestrine-wine-test: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (settings.scriptFolder.empty() || settings.engineDriverFile.empty() ||
        (settings.ctl3d != "absent" && settings.ctl3d != "present")) {
        std::fprintf(stderr, "usage: kestrine-wine-test --scripts FOLDER --engine-driver FILE --ctl3d absent|present [--pictures FOLDER]\n"
                             "                          [--only SCRIPT] [--no-connection REASON] [--trace FILE]\n"
                             "                          [--part load|silent|refusals|dialogs|connections]...\n");
        return 2;
    }
    settings.clientDriverFile = ClientDriverFile(settings.engineDriverFile);
    settings.setupFile = SetupFile(settings.engineDriverFile);
    auto wanted = [&](const char* part) { return parts.empty() || parts.count(part) != 0; };

    CoInitialize(nullptr);
    HWND parent = MakeParent();
    std::printf("kestrine-wine-test: %d-bit, the client driver stored as %s; the installer %s the driver registration\n",
                static_cast<int>(sizeof(void*) * 8), settings.clientDriverFile.c_str(),
                winetest::InstallerReadsDriverRegistry() ? "reads" : "reads nothing of");
    if (wanted("load")) winetest::RunLoading(settings);
    if (wanted("silent")) winetest::RunSilentRequests(settings);
    if (wanted("refusals")) winetest::RunRefusals(settings, parent);
    if (wanted("dialogs")) {
        winetest::RunDialogScripts(settings, parent);
        winetest::RunCtl3dCheck(settings);
    }
    if (wanted("connections")) winetest::RunConnections(settings);
    DestroyWindow(parent);
    CoUninitialize();

    const auto& report = winetest::TheReport();
    std::printf("kestrine-wine-test: %d passed, %d failed, %d known differences of Wine met\n", report.Passes(),
                report.Failures(), report.Known());
    return report.Failures() == 0 ? 0 : 1;
}
