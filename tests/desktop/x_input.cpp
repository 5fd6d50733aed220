#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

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
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data != nullptr && items > 0)
        title.assign(reinterpret_cast<char*>(data), items);
    if (data != nullptr) XFree(data);
    return title;
}

void Settle(Display* display) {
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

}  // namespace

XInput::XInput(const std::string& display) { display_ = XOpenDisplay(display.c_str()); }

XInput::~XInput() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void XInput::Key(unsigned long keysym, std::vector<unsigned long> modifiers) {
    for (unsigned long modifier : modifiers) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    Settle(display_);
}

void XInput::Type(std::string_view text) {
    for (char c : text) {
        bool upper = c >= 'A' && c <= 'Z';
        Key(static_cast<unsigned long>(c), upper ? std::vector<unsigned long>{XK_Shift_L} : std::vector<unsigned long>{});
    }
}

void XInput::Click(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    Settle(display_);
}

std::optional<ScreenWindow> XInput::FindWindow(std::string_view title) {
    Window root = DefaultRootWindow(display_), parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<ScreenWindow> found;
    if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) return found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
        if (WindowTitle(display_, children[i]) != title) continue;
        found = ScreenWindow{children[i], attributes.x, attributes.y, attributes.width, attributes.height};
    }
    if (children != nullptr) XFree(children);
    return found;
}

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
    XTestFakeMotionEvent(display_, -1, window.x + window.width / 2, window.y + 2, CurrentTime);
    XSetInputFocus(display_, window.id, RevertToPointerRoot, CurrentTime);
    Settle(display_);
}

}  // namespace desktoptest
