#include "window_tree.h"

#include "dialog_window.h"
#include "focus.h"
#include "messages.h"
#include "registry.h"

#include <algorithm>
#include <vector>

namespace talwin::wm {
namespace {

// The top-level windows, in the order they were made: an owner is destroyed with what it owns.
std::vector<HWND>& TopLevelWindows() {
    static std::vector<HWND>* windows = new std::vector<HWND>;
    return *windows;
}

// The last step of a destruction: a dialog among the windows ends (its modal loop stops), and
// the window and its children leave the registry, their handles gone for good.
void EndAndUnregisterTree(Window& window) {
    for (HWND child : std::vector<HWND>(window.children))
        if (auto c = FindWindow(child)) EndAndUnregisterTree(*c);
    window.children.clear();
    if (auto* dialog = dynamic_cast<DialogWindow*>(&window)) dialog->ended = true;
    WindowRegistry::Forget(window);
}

void SendDestroy(Window& window) {
    Send(window.Handle(), WM_DESTROY);
    for (HWND child : std::vector<HWND>(window.children))
        if (auto c = FindWindow(child)) SendDestroy(*c);
}

}  // namespace

HWND AttachChild(const std::shared_ptr<Window>& child, Window& parent) {
    child->parent = parent.Handle();
    HWND handle = WindowRegistry::Adopt(child);
    parent.children.push_back(handle);
    return handle;
}

HWND AttachTopLevel(const std::shared_ptr<Window>& window, HWND owner) {
    window->owner = owner;
    HWND handle = WindowRegistry::Adopt(window);
    TopLevelWindows().push_back(handle);
    return handle;
}

bool DestroyWindowTree(HWND handle) {
    auto window = FindWindow(handle);
    if (!window || window->Kind() == WindowKind::Desktop) return false;
    if (!window->IsChild()) {
        // Owned windows go first, the last made first.
        std::vector<HWND> owned;
        for (HWND other : TopLevelWindows())
            if (auto w = FindWindow(other); w && w->owner == handle) owned.push_back(other);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) DestroyWindowTree(*it);
    }
    if (!window->Alive()) return true;
    DropFocusFrom(handle);
    SendDestroy(*window);
    if (!window->Alive()) return true;
    DropFocusFrom(handle);
    if (window->IsChild()) {
        if (auto parent = FindWindow(window->parent)) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
        }
    } else {
        auto& topLevel = TopLevelWindows();
        topLevel.erase(std::remove(topLevel.begin(), topLevel.end(), handle), topLevel.end());
    }
    EndAndUnregisterTree(*window);
    return true;
}

}  // namespace talwin::wm
