// A window of the window manager: what every window has (handle, class, style, text, place in
// the tree) and its window procedure. Controls and dialogs derive from it.
//
// The window manager runs on the one thread that runs the dialogs, as Win32 windows belong to
// the thread that made them; nothing here is locked.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The window manager's own types stay inside libtalwin32.so.
#pragma GCC visibility push(hidden)

namespace talwin::wm {

enum class WindowKind { Desktop, Plain, Dialog, Edit, Button, Static, ComboBox, ListBox };

class Window : public std::enable_shared_from_this<Window> {
public:
    explicit Window(WindowKind kind) : kind_(kind) {}
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window procedure: what this window does with a message sent to it.
    virtual LRESULT Procedure(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefaultProcedure(message, wParam, lParam);
    }
    // What every window does with the messages it leaves to the system: the text messages
    // and nothing else.
    LRESULT DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam);

    WindowKind Kind() const { return kind_; }
    HWND Handle() const { return handle_; }
    bool Alive() const { return handle_ != nullptr; }

    // A window that notifies its parent, or calls a dialog procedure, may be destroyed by what
    // that code does (a dialog that ends, a control taken away); one that has more to do after
    // the call holds this for as long, so that its own object outlives its destruction, and
    // asks Alive() before it goes on.
    [[nodiscard]] std::shared_ptr<Window> KeepAliveAcrossCalls() { return shared_from_this(); }

    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;                 // a child's control id
    LONG_PTR userData = 0;      // GWL_USERDATA
    std::string className;      // as the window was created with
    RECT rect{};                // a top-level window: on the screen; a child: in its parent's client area
    RECT frame{};               // how far in from each side of the window its client area starts
    RECT units{};               // a control of a template: its rectangle there, in dialog units
    HWND parent = nullptr;      // a child's parent
    HWND owner = nullptr;       // a top-level window's owner (a dialog's)
    std::vector<HWND> children; // in creation order, which for a dialog is the template's (tab) order

    bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }

    const std::string& Text() const { return text_; }
    // Sets the text as it is kept (no message is sent); notes the change for front ends.
    void StoreText(std::string_view text);

private:
    friend class WindowRegistry;
    WindowKind kind_;
    HWND handle_ = nullptr;
    std::string text_;
};

}  // namespace talwin::wm

#pragma GCC visibility pop
