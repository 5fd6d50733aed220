// Prints the settings that name a program or a folder, as this process reads them, and whether
// it runs with raised rights: for the test that makes it set-user-ID.
#include "settings.h"

#include <unistd.h>

#include <cstdio>

int main() {
    std::printf("raised=%d\n", ::getuid() != ::geteuid() ? 1 : 0);
    std::printf("desktop=%s\n", kstr::DesktopProgram().c_str());
    std::printf("terminal=%s\n", kstr::TerminalPath().c_str());
    std::printf("data=%s\n", kstr::DataDir().c_str());
    std::printf("components=%s\n", kstr::ComponentDir().c_str());
    std::printf("system=%s\n", kstr::SystemDir("libodbcinst.so.2").c_str());
    return 0;
}
