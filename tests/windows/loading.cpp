// TALSETUP.DLL as the installer loads it: by its full name, into a program whose folder and PATH
// hold none of the engine's DLLs. It loads with the system's DLLs alone (CTL3D32 may be absent,
// as on every current Windows), finds the engine's DLLs beside itself, and binds CTL3D32 only
// where the system has it.
#include "report.h"
#include "sections.h"

#include <windows.h>

#include <string>

namespace winetest {
namespace {

std::string ModuleFile(HMODULE module) {
    char name[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(module, name, MAX_PATH);
    return std::string(name, length);
}

std::string FolderOf(const std::string& file) { return file.substr(0, file.find_last_of('\\') + 1); }

// CTL3D32.dll is in the process exactly when the system has one and a dialog was shown.
void ExpectCtl3d(Report& report, const Settings& settings, bool dialogsShown) {
    HMODULE ctl3d = GetModuleHandleA("ctl3d32.dll");
    report.Note(std::string("ctl3d32.dll: ") + (ctl3d != nullptr ? ModuleFile(ctl3d) : "not loaded"));
    if (settings.ctl3d == "absent" && ctl3d != nullptr) report.Problem("CTL3D32.dll is loaded though the system has none");
    if (settings.ctl3d == "present" && dialogsShown && ctl3d == nullptr)
        report.Problem("the dialogs did not bind the system's CTL3D32.dll");
}

}  // namespace

void RunLoading(const Settings& settings) {
    Report& report = TheReport();
    report.Begin("load.setup_library");
    SetLastError(0);
    HMODULE library = LoadLibraryA(settings.setupFile.c_str());
    if (library == nullptr) {
        report.Problem("LoadLibraryA(" + settings.setupFile + ") failed with error " + std::to_string(GetLastError()));
        report.End();
        return;
    }
    if (GetProcAddress(library, "ConfigDSN") == nullptr) report.Problem("TALSETUP.DLL exports no ConfigDSN");
    // Loading starts the utility library, through the services component: both come from the
    // setup library's own folder, which is on no search path of this program.
    const std::string folder = FolderOf(settings.setupFile);
    for (const char* name : {"talsvcmg.dll", "talupi.dll"}) {
        HMODULE module = GetModuleHandleA(name);
        report.Note(std::string(name) + ": " + (module != nullptr ? ModuleFile(module) : "not loaded"));
        if (module == nullptr) report.Problem(std::string(name) + " was not loaded when TALSETUP.DLL started");
        else if (_stricmp(FolderOf(ModuleFile(module)).c_str(), folder.c_str()) != 0)
            report.Problem(std::string(name) + " is not the one beside TALSETUP.DLL");
    }
    ExpectCtl3d(report, settings, false);
    FreeLibrary(library);
    report.End();
}

void RunCtl3dCheck(const Settings& settings) {
    Report& report = TheReport();
    report.Begin("load.ctl3d32_" + settings.ctl3d);
    ExpectCtl3d(report, settings, true);
    report.End();
}

}  // namespace winetest
