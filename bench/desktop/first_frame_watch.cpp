/*
 * Polls an X display until a titled window has visibly been painted, and can then close that
 * window from the keyboard. Each pass lists the root's children afresh, matches a viewable one by
 * title and samples its pixels, so no window handle is kept from one pass to the next. Both the
 * wait and the key presses run against one deadline.
 */
#include "first_frame_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <set>
#include <thread>
#include <vector>

namespace desktopbench {
namespace {

std::string Title(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The 1024 counts 32-bit units, so up to 4096 bytes of title are read. A window without this
    // property yields an empty title.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data != nullptr)
        title.assign(reinterpret_cast<char*>(data), items);
    if (data != nullptr) XFree(data);
    return title;
}

Window FindViewable(Display* display, const std::string& title, XWindowAttributes& attributes) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        // The search stops at the first match, so on success the caller's attributes are still
        // those of the window returned.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
        if (Title(display, children[i]) == title) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A frame is drawn once the window shows text and borders: a good many colours on a grid.
bool LooksDrawn(Display* display, Window window, const XWindowAttributes& attributes) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    std::set<unsigned long> colours;
    // Every second pixel each way is enough: a 400 by 300 window gives 200 * 150 = 30,000 samples.
    for (int y = 0; y < attributes.height; y += 2)
        for (int x = 0; x < attributes.width; x += 2) colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return colours.size() >= 8;
}

}  // namespace

std::optional<Clock::time_point> WaitForFirstFrame(const std::string& displayName, const std::string& title,
                                                   std::chrono::milliseconds timeout, bool pressEscape) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return std::nullopt;
    // Xlib's default handler ends the process on a protocol error, and a window can vanish between
    // being listed and being read. With this one the failed call reports zero or null, which the
    // helpers take as no match or not drawn. The handler is process-wide and stays set after the
    // return.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    auto deadline = Clock::now() + timeout;
    std::optional<Clock::time_point> seen;
    while (!seen && Clock::now() < deadline) {
        XWindowAttributes attributes;
        Window window = FindViewable(display, title, attributes);
        if (window != 0 && LooksDrawn(display, window, attributes)) {
            // Taken after the pixels were fetched and counted, so the time includes that work.
            seen = Clock::now();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Esc until the window goes: a key that comes before the window takes the keyboard is lost.
    while (seen && pressEscape && Clock::now() < deadline) {
        XWindowAttributes attributes;
        Window window = FindViewable(display, title, attributes);
        if (window == 0) break;
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        KeyCode escape = XKeysymToKeycode(display, XK_Escape);
        XTestFakeKeyEvent(display, escape, True, CurrentTime);
        XTestFakeKeyEvent(display, escape, False, CurrentTime);
        // Pushes the buffered key events to the server before the pause, which gives the window
        // time to close before the next search.
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(display);
    return seen;
}

}  // namespace desktopbench
