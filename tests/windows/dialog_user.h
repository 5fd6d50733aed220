// A user at the system's own dialogs: a thread of its own that carries out a script's steps on
// the windows of the thread that called SQLConfigDataSource, as a person would meet them: the
// dialog at the top of the modal stack, the message box that asks, the shell's folder browser.
// It finds each window by its class and controls, types with WM_CHAR, clicks with BM_CLICK, and
// waits after each step until the calling thread has handled it (a marker posted behind the
// step reaches the caller's window).
#pragma once

#include "dialog_script.h"

#include <windows.h>

#include <string>
#include <vector>

namespace winetest {

// What a window at the top of the modal stack is, as the user tells it.
enum class WindowKind { None, Setup, Options, Create, Add, MessageBox, FolderBrowser, Other };
const char* KindName(WindowKind kind);

struct ShownBox {
    std::string caption;
    std::string text;
};

class DialogUser {
public:
    // `parent` belongs to the calling thread; its window procedure must pass the marker message
    // to `MarkerReached`. Pictures of the four dialogs go to `pictureFolder` when it is not empty,
    // each taken once, just before the step that clicks its OK.
    DialogUser(HWND parent, DWORD callerThread, std::string pictureFolder);
    ~DialogUser();
    DialogUser(const DialogUser&) = delete;
    DialogUser& operator=(const DialogUser&) = delete;

    // Starts carrying out the steps; `Finish` waits for the thread.
    void Start(const std::vector<dialogscript::Step>& steps);
    // Called on the caller's thread once its request has returned; returns what went against
    // the script.
    std::vector<std::string> Finish();
    const std::vector<ShownBox>& Boxes() const { return boxes_; }

    static constexpr UINT kMarker = WM_APP + 20;
    static void MarkerReached(LPARAM cookie);

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    void Run();
    bool Perform(const dialogscript::Step& step);
    bool Settle();
    HWND WaitFor(bool (*wanted)(WindowKind), DWORD milliseconds);
    void CancelWhatIsLeft();
    void Fail(const dialogscript::Step& step, const std::string& why);
    void TakePicture(HWND dialog, WindowKind kind);

    HWND parent_;
    DWORD callerThread_;
    std::string pictureFolder_;
    std::vector<dialogscript::Step> steps_;
    std::vector<std::string> failures_;
    std::vector<ShownBox> boxes_;
    HANDLE thread_ = nullptr;
    HANDLE marker_ = nullptr;
    HANDLE requestDone_ = nullptr;
};

// The top window of `thread`'s modal stack: the first visible, enabled dialog-class window in
// z-order.
HWND TopWindow(DWORD thread);
WindowKind KindOf(HWND window);

}  // namespace winetest
