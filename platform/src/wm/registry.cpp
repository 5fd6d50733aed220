#include "registry.h"

#include "changes.h"

#include <talwin/frontend.h>

#include <unordered_map>

namespace talwin::wm {
namespace {

// Handles start well above the small numbers callers pass as windows of their own (1, -1) and
// step by 2 like the system's, so that no handle of ours is a small integer or looks like an
// aligned pointer of a caller's.
constexpr std::uintptr_t kFirstHandle = 0x20001;
constexpr std::uintptr_t kHandleStep = 2;

struct Registry {
    std::uintptr_t next = kFirstHandle;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
};

Registry& TheRegistry() {
    // Never destroyed: windows may still be asked about while the process ends.
    static Registry* registry = new Registry;
    return *registry;
}

class DesktopWindow : public Window {
public:
    DesktopWindow() : Window(WindowKind::Desktop) {
        className = "#32769";
        style = WS_POPUP | WS_VISIBLE;
    }
};

}  // namespace

HWND WindowRegistry::Adopt(std::shared_ptr<Window> window) {
    auto& registry = TheRegistry();
    HWND handle = reinterpret_cast<HWND>(registry.next);
    registry.next += kHandleStep;
    window->handle_ = handle;
    registry.windows.emplace(handle, std::move(window));
    NoteChange();
    return handle;
}

void WindowRegistry::Forget(Window& window) {
    if (window.handle_ == nullptr) return;
    auto& registry = TheRegistry();
    HWND handle = window.handle_;
    window.handle_ = nullptr;
    // The caller holds its own reference while it works on the window.
    registry.windows.erase(handle);
    NoteChange();
}

std::shared_ptr<Window> WindowRegistry::Find(HWND handle) {
    if (handle == nullptr) return nullptr;
    auto& windows = TheRegistry().windows;
    auto found = windows.find(handle);
    return found != windows.end() ? found->second : nullptr;
}

Window& Desktop() {
    static std::shared_ptr<Window> desktop = [] {
        auto window = std::make_shared<DesktopWindow>();
        WindowRegistry::Adopt(window);
        return std::shared_ptr<Window>(window);
    }();
    // The screen is the front end's; it may change from one front end to the next.
    FrontEnd* frontEnd = CurrentFrontEnd();
    desktop->rect = frontEnd != nullptr ? frontEnd->DesktopRect() : RECT{0, 0, 80, 24};
    return *desktop;
}

HWND DesktopHandle() { return Desktop().Handle(); }

std::shared_ptr<Window> TopLevelOf(HWND handle) {
    auto window = FindWindow(handle);
    while (window && window->IsChild()) window = FindWindow(window->parent);
    return window;
}

}  // namespace talwin::wm
