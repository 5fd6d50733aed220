// The double's entries under the decorated names the loader imports; each only hands its
// arguments on, so that the labelled functions stay one straight block of code.
#include "upi_double.h"

extern "C" {
#pragma GCC visibility push(default)
// The asm label sets the symbol's name, and these declarations must come before the definitions,
// which take their C linkage, visibility and label from them. The number after the $ counts four
// bytes for each parameter, 16-bit ones included: seven parameters here give 28, and the five of
// DBUSetInfo give 20. A changed parameter list needs a changed label.
std::uint32_t DBUGetInfo(std::int32_t, std::uint16_t, std::uint16_t, std::uint32_t, void*, std::uint32_t, void*)
    __asm__("_DBUGetInfo$28");
std::uint32_t DBUSetInfo(std::int32_t, std::uint16_t, std::uint16_t, std::uint32_t, void*)
    __asm__("_DBUSetInfo$20");
std::uint32_t DBUGetVersion(std::int32_t, std::uint16_t, std::uint16_t, std::uint32_t, void*)
    __asm__("_DBUGetVersion$20");
std::uint32_t DBUConnect(std::int32_t, std::uint16_t, void*, void*) __asm__("_DBUConnect$16");
std::uint32_t DBUDisconnect(std::int32_t) __asm__("_DBUDisconnect$4");
std::uint32_t DBUStart(void*) __asm__("_DBUStart$4");
std::uint32_t DBUStop(void*) __asm__("_DBUStop$4");
#pragma GCC visibility pop
}

std::uint32_t DBUGetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t inLength,
                         void* in, std::uint32_t outLength, void* out) {
    return upi_double::GetInfo(engine, kind, info, inLength, in, outLength, out);
}

std::uint32_t DBUSetInfo(std::int32_t engine, std::uint16_t kind, std::uint16_t info, std::uint32_t length,
                         void* data) {
    return upi_double::SetInfo(engine, kind, info, length, data);
}

std::uint32_t DBUGetVersion(std::int32_t engine, std::uint16_t kind, std::uint16_t code, std::uint32_t length,
                            void* area) {
    return upi_double::GetVersion(engine, kind, code, length, area);
}

// The two pointers are neither read nor recorded; the Call shows code and length as 0.
std::uint32_t DBUConnect(std::int32_t engine, std::uint16_t kind, void*, void*) {
    return upi_double::Other("DBUConnect", engine, kind, 0, 0);
}

// The session number lands in the Call's engine field.
std::uint32_t DBUDisconnect(std::int32_t session) { return upi_double::Other("DBUDisconnect", session, 0, 0, 0); }

// Only the entry's name tells this call from DBUStop in the record, as the pointer is ignored.
std::uint32_t DBUStart(void*) { return upi_double::Other("DBUStart", 0, 0, 0, 0); }

std::uint32_t DBUStop(void*) { return upi_double::Other("DBUStop", 0, 0, 0, 0); }
