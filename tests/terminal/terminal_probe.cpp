// A small program that asks the layer for its interactive front end (the terminal one, on the
// controlling terminal) and shows one thing on it, for the tests that run it in a real
// terminal. What the user answered goes to the file named first (and the probe's process id
// to that name with ".pid" added):
//   terminal_probe OUT box FLAGS CAPTION TEXT   -> "answer N"
//   terminal_probe OUT browse TITLE             -> "folder PATH" | "cancelled" | "no path N"
//   terminal_probe OUT help FILE CONTEXT        -> "closed"
//   terminal_probe OUT boxes N                  -> N boxes in turn, one "answer N" line each
//   terminal_probe OUT handlers                 -> a box, with a SIGTERM handler of the program's
//                                                  own that lets it go on: "answer N", then
//                                                  "handlers kept" (or "changed: N..."),
//                                                  "sigterm N"
#include <windows.h>

#include <talwin/frontend.h>

#include <signal.h>
#include <unistd.h>

#include <array>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The C library sets this flag of the kernel's on every action it installs, the default one
// put back included; it says nothing of the action itself.
constexpr int kRestorerFlag = 0x04000000;

volatile sig_atomic_t gTerminations = 0;

void CountTermination(int) { gTerminations = gTerminations + 1; }

// The actions of the signals a terminal front end might touch.
struct SignalActions {
    static constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGSEGV};
    std::array<struct sigaction, kSignals.size()> actions{};

    static SignalActions Now() {
        SignalActions now;
        for (size_t index = 0; index < kSignals.size(); ++index) sigaction(kSignals[index], nullptr, &now.actions[index]);
        return now;
    }
    // The signals whose action differs from `other`'s, as " N" each; "" when none.
    std::string Changed(const SignalActions& other) const {
        std::string changed;
        for (size_t index = 0; index < kSignals.size(); ++index)
            if (actions[index].sa_handler != other.actions[index].sa_handler ||
                (actions[index].sa_flags & ~kRestorerFlag) != (other.actions[index].sa_flags & ~kRestorerFlag))
                changed += " " + std::to_string(kSignals[index]);
        return changed;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: terminal_probe OUT box|browse|help ...\n");
        return 2;
    }
    std::ofstream out(argv[1]);
    // Tests that signal the probe read its process id here.
    std::ofstream(std::string(argv[1]) + ".pid") << getpid() << "\n";
    std::string_view what = argv[2];
    if (what == "handlers") {
        struct sigaction counting {};
        counting.sa_handler = CountTermination;
        sigemptyset(&counting.sa_mask);
        sigaction(SIGTERM, &counting, nullptr);
    }
    SignalActions before = SignalActions::Now();
    talwin::FrontEnd* frontEnd = talwin::InteractiveFrontEnd();
    if (frontEnd == nullptr) {
        out << "no front end\n";
        return 3;
    }
    // Current for what follows, as a dialog on a foreign window makes it.
    talwin::SetFrontEnd(frontEnd);
    if (what == "box" && argc == 6) {
        UINT flags = static_cast<UINT>(std::strtoul(argv[3], nullptr, 0));
        out << "answer " << MessageBoxA(nullptr, argv[5], argv[4], flags) << "\n";
    } else if (what == "boxes" && argc == 4) {
        int count = std::atoi(argv[3]);
        for (int index = 1; index <= count; ++index) {
            std::string text = "Box " + std::to_string(index) + " of " + std::to_string(count);
            out << "answer " << MessageBoxA(nullptr, text.c_str(), "Probe", MB_OKCANCEL) << "\n" << std::flush;
        }
    } else if (what == "handlers" && argc == 3) {
        out << "answer " << MessageBoxA(nullptr, "Waiting for a signal", "Handlers", MB_OK) << "\n";
        std::string changed = SignalActions::Now().Changed(before);
        out << (changed.empty() ? "handlers kept" : "handlers changed:" + changed) << "\n";
        out << "sigterm " << gTerminations << "\n";
    } else if (what == "browse" && argc == 4) {
        talwin::FolderBrowserRequest request;
        request.title = argv[3];
        request.flags = 9;
        auto answer = frontEnd->BrowseForFolder(request);
        switch (answer.kind) {
            case talwin::FolderBrowserAnswer::Kind::Folder: out << "folder " << answer.path << "\n"; break;
            case talwin::FolderBrowserAnswer::Kind::Cancelled: out << "cancelled\n"; break;
            case talwin::FolderBrowserAnswer::Kind::NoPath: out << "no path " << answer.lastError << "\n"; break;
        }
    } else if (what == "help" && argc == 5) {
        talwin::HelpRequest request;
        request.file = argv[3];
        request.command = HELP_CONTEXT;
        request.data = std::strtoul(argv[4], nullptr, 0);
        frontEnd->ShowHelp(request);
        out << "closed\n";
    } else {
        std::fprintf(stderr, "terminal_probe: unknown request\n");
        return 2;
    }
    return 0;
}
