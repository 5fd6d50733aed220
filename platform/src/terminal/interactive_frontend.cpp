// The front end for dialogs on a window that this layer did not create: the current one, else
// the terminal front end on the process's terminal, loaded on first need.
#include "terminal_entry.h"

#include "../last_error_text.h"

#include <settings.h>
#include <talwin/frontend.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace talwin {
namespace {

bool IsUsableTerminal(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

TerminalFrontEndStart LoadTerminalFrontEnd() {
    std::string file = kstr::InstallDir() + "/" + kTerminalFrontEndLibrary;
    // Kept for the life of the process: the front end it makes outlives any one call.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        std::fprintf(stderr, "talwin: no terminal front end: %s\n", dlerror());
        return nullptr;
    }
    return reinterpret_cast<TerminalFrontEndStart>(dlsym(library, kTerminalFrontEndEntry));
}

}  // namespace

FrontEnd* InteractiveFrontEnd() {
    if (FrontEnd* current = CurrentFrontEnd()) return current;
    static std::mutex starting;
    std::lock_guard lock(starting);
    if (FrontEnd* current = CurrentFrontEnd()) return current;

    std::string terminal = kstr::TerminalPath();
    if (terminal == "none" || !IsUsableTerminal(terminal)) return nullptr;
    static TerminalFrontEndStart start = LoadTerminalFrontEnd();
    if (start == nullptr) return nullptr;
    // Not made current here: the dialog that asked makes it current while it runs.
    char problem[512];
    FrontEnd* frontEnd = start(terminal.c_str(), problem, sizeof problem);
    // A terminal that cannot draw is no front end; the caller's failure says why.
    if (frontEnd == nullptr && problem[0] != '\0') SetLastErrorWithText(ERROR_DEVICE_NOT_AVAILABLE, std::string(problem) + "\n");
    return frontEnd;
}

}  // namespace talwin
