// The parts of the Wine run, each printing a verdict per case to the report.
#pragma once

#include <windows.h>

#include <string>

#include "report.h"

namespace winetest {

struct Settings {
    std::string scriptFolder;      // tests/dialog_scripts, as a Windows path
    std::string engineDriverFile;  // the "Driver" of the engine interface's registration
    std::string clientDriverFile;  // what the library stores as "Driver": beside it, talclidr.dll
    std::string pictureFolder;     // pictures of the dialogs, or "" for none
    std::string onlyScript;        // run this script alone, or "" for all
    bool connect = true;           // the Driver Manager can reach the client driver
    std::string noConnectReason;
    std::string traceFile;         // Wine's trace of the installer (WINEDEBUG fixme+odbc), or ""
    std::string setupFile;         // TALSETUP.DLL beside the engine driver's file
    std::string ctl3d;             // "absent" or "present": whether the system has CTL3D32.dll
};

void RunLoading(const Settings& settings);
void RunSilentRequests(const Settings& settings);
void RunRefusals(const Settings& settings, HWND parent);
void RunDialogScripts(const Settings& settings, HWND parent);
void RunConnections(const Settings& settings);
// After the dialogs: CTL3D32 was bound where the system has it, and only there.
void RunCtl3dCheck(const Settings& settings);

// Each data source's stored keys, printed as the installer and as reg.exe read them.
void NoteStored(const std::string& dsn);
// A data source that a request removed is gone for both readers, or Wine kept it.
void ExpectRemoved(Report& report, const std::string& dsn);

}  // namespace winetest
