// A module for the layer's module tests: one plain export, one decorated one (the ELF spelling
// of "_ProbeDecorated@8"), and a call into the C library so that it has a dependency.
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int ProbePlain(int a, int b) { return a + b; }

extern "C" __attribute__((visibility("default"))) int ProbeDecorated(int a, int b) __asm__("_ProbeDecorated$8");
extern "C" int ProbeDecorated(int a, int b) { return a * b; }

extern "C" __attribute__((visibility("default"))) int ProbeLength(const char* text) {
    return static_cast<int>(std::strlen(text)) + std::atoi("0");
}
