// A utility library (type UPI) for the loader's tests. DBUGetInfo copies its info code into
// the output buffer; DBUStop answers with the value of its cell, so a test fails it by passing
// a cell that is not 0. Built without DBUSetInfo's decorated name (UTILITY_DOUBLE_PARTIAL) it
// exports that entry under its plain name only.
#include <cstdint>
#include <cstring>

extern "C" {
#pragma GCC visibility push(default)

uint32_t DBUGetInfo(int32_t, uint16_t, uint16_t, uint32_t, void*, uint32_t, void*) __asm__("_DBUGetInfo$28");
#ifdef UTILITY_DOUBLE_PARTIAL
uint32_t DBUSetInfo(int32_t, uint16_t, uint16_t, uint32_t, void*);
#else
uint32_t DBUSetInfo(int32_t, uint16_t, uint16_t, uint32_t, void*) __asm__("_DBUSetInfo$20");
#endif
uint32_t DBUGetVersion(int32_t, uint16_t, uint16_t, uint32_t, void*) __asm__("_DBUGetVersion$20");
uint32_t DBUConnect(int32_t, uint16_t, void*, void*) __asm__("_DBUConnect$16");
uint32_t DBUDisconnect(int32_t) __asm__("_DBUDisconnect$4");
uint32_t DBUStart(void*) __asm__("_DBUStart$4");
uint32_t DBUStop(void*) __asm__("_DBUStop$4");

#pragma GCC visibility pop
}

uint32_t DBUGetInfo(int32_t, uint16_t, uint16_t info, uint32_t, void*, uint32_t outputSize, void* output) {
    if (output == nullptr || outputSize < sizeof info) return 1;
    std::memcpy(output, &info, sizeof info);
    return 0;
}

uint32_t DBUSetInfo(int32_t, uint16_t, uint16_t, uint32_t, void*) { return 0; }

uint32_t DBUGetVersion(int32_t, uint16_t kind, uint16_t, uint32_t, void*) { return kind == 1 ? 0 : 7; }

uint32_t DBUConnect(int32_t, uint16_t, void*, void*) { return 0; }

uint32_t DBUDisconnect(int32_t) { return 0; }

uint32_t DBUStart(void*) { return 0; }

uint32_t DBUStop(void* cell) {
    int32_t value = 0;
    if (cell != nullptr) std::memcpy(&value, cell, sizeof value);
    return static_cast<uint32_t>(value);
}
