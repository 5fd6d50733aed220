/*
 * Drives an X display with synthetic key, button and motion events, and polls the window tree and
 * the event queue for what comes of them. Key presses, clicks and focus changes finish with
 * Settle, so the server has handled them when the call returns. The waiting methods repeat a look
 * and a short sleep until a deadline. Input and window searches need an open display_.
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace desktoptest {
namespace {

std::string WindowTitle(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. A property of
    // another type than UTF8_STRING yields no items, and the title stays empty.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data != nullptr && items > 0)
        title.assign(reinterpret_cast<char*>(data), items);
    if (data != nullptr) XFree(data);
    return title;
}

// XSync waits until the server has processed the requests, but not until the program that receives
// the events has reacted; the pause gives it time for that.
void Settle(Display* display) {
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

}  // namespace

// Windows come and go between a listing and a look at them: an error about one that has gone
// is no failure (Xlib's own handler would end the whole test).
static int IgnoreVanishedWindow(Display*, XErrorEvent*) { return 0; }

XInput::XInput(const std::string& display) {
    XSetErrorHandler(&IgnoreVanishedWindow);
    display_ = XOpenDisplay(display.c_str());
}

XInput::~XInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void XInput::Key(unsigned long keysym, std::vector<unsigned long> modifiers) {
    for (unsigned long modifier : modifiers) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    // Modifiers go up in the reverse of the order they went down, after the key itself: Ctrl and
    // Shift pressed are released as Shift, then Ctrl.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    Settle(display_);
}

void XInput::Type(std::string_view text) {
    for (char c : text) {
        // Latin-1 keysyms are the characters' own codes; a character on a key's second level needs Shift.
        auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        KeyCode code = XKeysymToKeycode(display_, keysym);
        // For 'A' (0x41) on a US layout, level 0 gives 'a' (0x61) and level 1 gives 'A', so Shift
        // is held; for 'a' level 0 already matches.
        bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
        Key(keysym, shifted ? std::vector<unsigned long>{XK_Shift_L} : std::vector<unsigned long>{});
    }
}

void XInput::Click(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    Settle(display_);
}

std::optional<ScreenWindow> XInput::FindWindow(std::string_view title) {
    auto children = [this](Window parent) {
        Window root = 0, up = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display_, parent, &root, &up, &list, &count) != 0 && list != nullptr) result.assign(list, list + count);
        if (list != nullptr) XFree(list);
        return result;
    };
    // A top-level window, or the window inside a window manager's frame (the frame is what
    // the screen shows, the window inside it takes the keyboard).
    // The topmost such window: children come bottom to top.
    std::optional<ScreenWindow> found;
    for (Window top : children(DefaultRootWindow(display_))) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, top, &attributes) == 0 || attributes.map_state != IsViewable) continue;
        std::vector<Window> candidates{top};
        for (Window child : children(top)) candidates.push_back(child);
        // A later match overwrites an earlier one, so the topmost window wins. The id is the
        // matching window's own, but position and size are those of the top-level window, which
        // may be its frame.
        for (Window candidate : candidates)
            if (WindowTitle(display_, candidate) == title)
                found = ScreenWindow{candidate, attributes.x, attributes.y, attributes.width, attributes.height};
    }
    return found;
}

// The clock is tested before each look, so seconds must be above zero for even one look.
std::optional<ScreenWindow> XInput::WaitForWindow(std::string_view title, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto window = FindWindow(title)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

bool XInput::WaitForNoWindow(std::string_view title, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!FindWindow(title)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XInput::Focus(const ScreenWindow& window) {
    // The pointer goes to the middle of the top edge, 2 pixels down: a window at 100,50 that is
    // 300 wide gets it at 250,52.
    XTestFakeMotionEvent(display_, -1, window.x + window.width / 2, window.y + 2, CurrentTime);
    XSetInputFocus(display_, window.id, RevertToPointerRoot, CurrentTime);
    Settle(display_);
}

// Must run before the bell that is to be caught: it selects the event and sets xkbEvent_, the
// event number that WaitForBell compares with.
void XInput::WatchBells() {
    if (display_ == nullptr) return;
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &xkbEvent_, &error, &major, &minor)) return;
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(display_, False);
}

bool XInput::WaitForBell(double seconds) {
    if (display_ == nullptr || xkbEvent_ < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Events other than bells are thrown away here. Returning at the first bell leaves later
        // ones queued for the next call.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == xkbEvent_ && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Gives 0 both for a window without the hint and for a display that is not open.
unsigned long XInput::TransientFor(const ScreenWindow& window) {
    Window parent = 0;
    if (display_ == nullptr || XGetTransientForHint(display_, window.id, &parent) == 0) return 0;
    return parent;
}

}  // namespace desktoptest
