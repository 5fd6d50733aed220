// The front end for dialogs on a window that this layer did not create: the current one, else
// one started for this process. A desktop program gets the graphical front end when a display
// can be reached and the desktop program starts; otherwise, or where TALSETUP_FRONTEND says
// so, the terminal front end on the process's terminal, loaded on first need.
#include "graphical/graphical_frontend.h"
#include "terminal/terminal_entry.h"

#include "last_error_text.h"

#include <settings.h>
#include <talwin/frontend.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace talwin {
namespace {

// How long the desktop program may take to say that it can show windows.
constexpr std::chrono::milliseconds kDesktopReadyWithin{5000};

bool IsUsableTerminal(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

// The terminal front end's entry, or why there is none: told to the caller through the last
// error of each call that needed it (ERROR_MOD_NOT_FOUND, which a desktop's failure outranks),
// never written to the host's standard error.
struct TerminalFrontEndLibrary {
    TerminalFrontEndStart start = nullptr;
    DWORD error = ERROR_SUCCESS;
    std::string why;
};

TerminalFrontEndLibrary LoadTerminalFrontEnd() {
    TerminalFrontEndLibrary loaded;
    std::string file = kstr::InstallDir() + "/" + kTerminalFrontEndLibrary;
    // Kept for the life of the process: the front end it makes outlives any one call.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        const char* problem = dlerror();
        loaded.error = ERROR_MOD_NOT_FOUND;
        loaded.why = std::string("No terminal front end: ") + (problem != nullptr ? problem : file.c_str()) + "\n";
        return loaded;
    }
    loaded.start = reinterpret_cast<TerminalFrontEndStart>(dlsym(library, kTerminalFrontEndEntry));
    if (loaded.start == nullptr) {
        loaded.error = ERROR_MOD_NOT_FOUND;
        loaded.why = "No terminal front end: " + file + " lacks " + kTerminalFrontEndEntry + "\n";
    }
    return loaded;
}

FrontEnd* TerminalInteractiveFrontEnd() {
    std::string terminal = kstr::TerminalPath();
    if (terminal == "none" || !IsUsableTerminal(terminal)) return nullptr;
    static const TerminalFrontEndLibrary library = LoadTerminalFrontEnd();
    if (library.start == nullptr) {
        SetLastErrorWithText(library.error, library.why);
        return nullptr;
    }
    // Not made current here: the dialog that asked makes it current while it runs.
    char problem[512];
    FrontEnd* frontEnd = library.start(terminal.c_str(), problem, sizeof problem);
    // A terminal that cannot draw is no front end; the caller's failure says why.
    if (frontEnd == nullptr && problem[0] != '\0') SetLastErrorWithText(ERROR_DEVICE_NOT_AVAILABLE, std::string(problem) + "\n");
    return frontEnd;
}

// The desktop program of this process, kept while it serves: a later dialog opens at once. One
// that has failed is let go once no dialog runs on it, and the next asks for a new one.
FrontEnd* GraphicalInteractiveFrontEnd(std::string& why) {
    static std::unique_ptr<graphical::GraphicalFrontEnd> frontEnd;
    if (frontEnd && frontEnd->Usable()) return frontEnd.get();
    frontEnd.reset();
    frontEnd = graphical::GraphicalFrontEnd::Start(kstr::DesktopProgram(), kDesktopReadyWithin, why);
    return frontEnd.get();
}

}  // namespace

FrontEnd* InteractiveFrontEnd() {
    if (FrontEnd* current = CurrentFrontEnd()) return current;
    static std::mutex starting;
    std::lock_guard lock(starting);
    if (FrontEnd* current = CurrentFrontEnd()) return current;

    std::string choice = kstr::FrontEndChoice();
    if (choice == "none") return nullptr;
    std::optional<std::string> desktopFailure;
    if (choice == "graphical" || (choice != "terminal" && kstr::DisplayReachable())) {
        std::string why;
        if (FrontEnd* frontEnd = GraphicalInteractiveFrontEnd(why)) return frontEnd;
        desktopFailure = graphical::DesktopFailureText(why);
        if (choice == "graphical") {
            SetLastErrorWithText(ERROR_DEVICE_NOT_AVAILABLE, *desktopFailure);
            return nullptr;
        }
    }
    SetLastError(ERROR_SUCCESS);
    FrontEnd* frontEnd = TerminalInteractiveFrontEnd();
    // Neither could show it: the desktop's reason is the one a desktop user needs.
    if (frontEnd == nullptr && desktopFailure && GetLastError() != ERROR_DEVICE_NOT_AVAILABLE)
        SetLastErrorWithText(ERROR_DEVICE_NOT_AVAILABLE, *desktopFailure);
    return frontEnd;
}

}  // namespace talwin
