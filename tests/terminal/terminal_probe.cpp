// A small program that asks the layer for its interactive front end (the terminal one, on the
// controlling terminal) and shows one thing on it, for the tests that run it in a real
// terminal. What the user answered goes to the file named first (and the probe's process id
// to that name with ".pid" added):
//   terminal_probe OUT box FLAGS CAPTION TEXT   -> "answer N"
//   terminal_probe OUT browse TITLE             -> "folder PATH" | "cancelled" | "no path N"
//   terminal_probe OUT help FILE CONTEXT        -> "closed"
//   terminal_probe OUT boxes N                  -> N boxes in turn, one "answer N" line each
#include <windows.h>

#include <talwin/frontend.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: terminal_probe OUT box|browse|help ...\n");
        return 2;
    }
    std::ofstream out(argv[1]);
    // Tests that signal the probe read its process id here.
    std::ofstream(std::string(argv[1]) + ".pid") << getpid() << "\n";
    std::string_view what = argv[2];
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
