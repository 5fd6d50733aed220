// A library built like libtalsetup.so: the layer's module entry calls this DllMain. Each call
// is appended to the file named by TALWIN_ENTRY_LOG ("attach <id> <text>", "detach"), with the
// string that LoadStringA gives for the handle at that moment.
#include <talwin/module_entry.h>

#include <cstdio>
#include <cstdlib>

#include "entry_probe_ids.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID) {
    const char* logName = std::getenv("TALWIN_ENTRY_LOG");
    if (logName == nullptr) return TRUE;
    FILE* log = std::fopen(logName, "a");
    if (log == nullptr) return TRUE;
    char text[64] = "";
    LoadStringA(hinstDLL, IDS_ENTRY_GREETING, text, sizeof text);
    std::fprintf(log, "%s %s\n", fdwReason == DLL_PROCESS_ATTACH ? "attach" : fdwReason == DLL_PROCESS_DETACH ? "detach" : "other", text);
    std::fclose(log);
    return TRUE;
}

extern "C" __attribute__((visibility("default"))) HINSTANCE EntryProbeAddress() {
    return reinterpret_cast<HINSTANCE>(&DllMain);
}
