// desktop_x: a person at an X display, for the scripts that take the desktop front end's
// screenshots (no window manager and no xdotool needed).
//   desktop_x wait TITLE [SECONDS]   prints "ID X Y WIDTH HEIGHT" of the window, exit 1 if none
//   desktop_x gone TITLE [SECONDS]   exit 0 once no window has the title
//   desktop_x focus TITLE            gives the window the keyboard
//   desktop_x key CHORD...           presses keys: "Tab", "shift+Tab", "alt+o", "Return"...
//   desktop_x type TEXT              types the text
//   desktop_x click X Y              a left click on the screen
// The display is DISPLAY's.
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: desktop_x wait|gone|focus TITLE [SECONDS] | key CHORD... | type TEXT | click X Y\n");
    return 2;
}

bool PressChord(desktoptest::XInput& input, std::string chord) {
    std::vector<unsigned long> modifiers;
    for (;;) {
        auto plus = chord.find('+');
        if (plus == std::string::npos || plus + 1 == chord.size()) break;
        std::string modifier = chord.substr(0, plus);
        chord = chord.substr(plus + 1);
        if (modifier == "shift") modifiers.push_back(XK_Shift_L);
        else if (modifier == "alt") modifiers.push_back(XK_Alt_L);
        else if (modifier == "ctrl") modifiers.push_back(XK_Control_L);
        else return false;
    }
    KeySym keysym = XStringToKeysym(chord.c_str());
    if (keysym == NoSymbol) return false;
    input.Key(keysym, modifiers);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const char* display = std::getenv("DISPLAY");
    desktoptest::XInput input(display != nullptr ? display : "");
    if (!input.Open()) {
        std::fprintf(stderr, "desktop_x: cannot open the display\n");
        return 1;
    }
    std::string command = argv[1];
    if ((command == "wait" || command == "gone" || command == "focus") && argc >= 3) {
        double seconds = argc >= 4 ? std::atof(argv[3]) : 10;
        if (command == "gone") return input.WaitForNoWindow(argv[2], seconds) ? 0 : 1;
        auto window = input.WaitForWindow(argv[2], seconds);
        if (!window) {
            std::fprintf(stderr, "desktop_x: no window \"%s\"\n", argv[2]);
            return 1;
        }
        if (command == "focus") {
            input.Focus(*window);
        } else {
            std::printf("%lu %d %d %d %d\n", window->id, window->x, window->y, window->width, window->height);
        }
        return 0;
    }
    if (command == "key" && argc >= 3) {
        for (int i = 2; i < argc; ++i)
            if (!PressChord(input, argv[i])) {
                std::fprintf(stderr, "desktop_x: no key \"%s\"\n", argv[i]);
                return 2;
            }
        return 0;
    }
    if (command == "type" && argc == 3) {
        input.Type(argv[2]);
        return 0;
    }
    if (command == "click" && argc == 4) {
        input.Click(std::atoi(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    return Usage();
}
