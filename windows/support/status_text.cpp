// The engine's status texts, TALMSG32.dll's function of ordinal 4, bound at run time: the
// system would look for an imported TALMSG32.dll everywhere but beside TALSETUP.DLL
// (engine_modules.cpp). It is found as the other engine components are, loaded on the first
// status that needs a text, and kept. Without it a status has no text: the caller's buffer,
// zero-filled, stays empty, and the box or installer error says the rest.
#include "engine/status_text.h"

#include <talwin/engine_modules.h>

namespace {

constexpr char kStatusTextFile[] = "TALMSG32.dll";
constexpr WORD kStatusTextOrdinal = 4;

using StatusTextCall = DWORD(WINAPI*)(DWORD, LPSTR, DWORD);

StatusTextCall Bind() {
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = talwin::LoadEngineModule(kStatusTextFile);
    SetErrorMode(previousMode);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<StatusTextCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(kStatusTextOrdinal))));
}

}  // namespace

extern "C" DWORD WINAPI KstrGetStatusText(DWORD dwStatus, LPSTR lpBuffer, DWORD dwSelector) {
    static const StatusTextCall call = Bind();
    return call != nullptr ? call(dwStatus, lpBuffer, dwSelector) : 0;
}
