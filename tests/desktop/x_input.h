// A person at the virtual display: keys and clicks through the XTEST extension, and the
// windows on the screen found by their titles.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;

namespace desktoptest {

struct ScreenWindow {
    unsigned long id = 0;  // the X window itself
    // On the screen: the window manager's frame around it where there is one.
    int x = 0, y = 0, width = 0, height = 0;
};

class XInput {
public:
    explicit XInput(const std::string& display);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool Open() const { return display_ != nullptr; }
    // Presses and releases `keysym` with the modifier keysyms held (XK_Shift_L, XK_Alt_L...).
    void Key(unsigned long keysym, std::vector<unsigned long> modifiers = {});
    void Type(std::string_view text);
    // A left click at a point of the screen.
    void Click(int x, int y);
    // The topmost viewable top-level window with this title; waits up to `seconds`.
    std::optional<ScreenWindow> WaitForWindow(std::string_view title, double seconds = 10);
    // True once no viewable window has this title; waits up to `seconds`.
    bool WaitForNoWindow(std::string_view title, double seconds = 10);
    // From now on the display's bells are counted (XKB's bell notifications).
    void WatchBells();
    // True once a bell has rung since WatchBells or the last bell counted; waits up to `seconds`.
    bool WaitForBell(double seconds = 5);
    // The window `window` says it belongs to (WM_TRANSIENT_FOR), or 0.
    unsigned long TransientFor(const ScreenWindow& window);
    // Gives the window the keyboard (there is no window manager to do it).
    void Focus(const ScreenWindow& window);

private:
    std::optional<ScreenWindow> FindWindow(std::string_view title);
    _XDisplay* display_ = nullptr;
    int xkbEvent_ = -1;
};

}  // namespace desktoptest
