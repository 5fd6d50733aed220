// The front ends that stand between the window manager and a person (or a test script).
//
// A front end answers the modal questions of the library (message boxes, the folder browser),
// feeds the modal loop of a dialog with the user's actions and is told what the user would see.
// Exactly one front end is current at a time. With none, a box that only informs is not shown
// (its text reaches the caller through the installer error); a box that asks a question, a
// dialog or a folder browser cannot be shown.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace talwin {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = 0;
};

struct FolderBrowserRequest {
    HWND owner = nullptr;
    std::string title;
    UINT flags = 0;
};

struct FolderBrowserAnswer {
    enum class Kind { Cancelled, Folder, NoPath };
    Kind kind = Kind::Cancelled;
    std::string path;      // Folder: the folder chosen, as a Linux path
    DWORD lastError = 0;   // NoPath: the thread's last error afterwards
};

struct HelpRequest {
    HWND window = nullptr;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};

// Where the "&" mnemonic of a label or group box sends the focus.
//   NextControl:   the next control of the tab order after the label in the template, as a
//                  dialog manager does;
//   ControlBeside: the box the label stands before on its line (the first tab stop inside a
//                  group box), as the eye reads the dialog, for templates whose labels come
//                  last; where there is none, as NextControl.
enum class LabelMnemonics { NextControl, ControlBeside };

// Why a front end can show nothing more: the person's window went away with an error (the
// program that showed it ended). `code` is a system error code, `text` what the user reads.
struct FrontEndFailure {
    DWORD code = 0;
    std::string text;
};

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Returns the button the user chose (IDOK, IDYES…), or 0 when the box cannot be shown.
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    // The cursor the user would now see, by its resource id (32512 arrow, 32514 wait).
    virtual void CursorChanged(int cursorId) { (void)cursorId; }

    // A modal dialog has been created and initialised / has ended with `result`.
    virtual void DialogOpened(HWND dialog) { (void)dialog; }
    virtual void DialogEnded(HWND dialog, INT_PTR result) { (void)dialog; (void)result; }
    // Waits for the user's next action on the modal dialog `dialog` (the top of the modal
    // stack) and carries it out through the window manager's user-input calls
    // (talwin/user_input.h). Returns false when no input will ever come; the modal loop then
    // ends the dialog with IDCANCEL.
    virtual bool WaitForInput(HWND dialog) { (void)dialog; return false; }
    // Set once the front end has failed. A dialog whose input stops because of it ends with -1
    // from DialogBoxParamA (as one that could not be made), the failure then being the thread's
    // last error, with its text.
    virtual std::optional<FrontEndFailure> Failure() const { return std::nullopt; }

    virtual FolderBrowserAnswer BrowseForFolder(const FolderBrowserRequest& request) {
        (void)request;
        return {};
    }
    virtual void ShowHelp(const HelpRequest& request) { (void)request; }
    // One of CTL3D32's calls ("Ctl3dRegister", "Ctl3dDlgFramePaint"…) was made.
    virtual void Ctl3dCalled(std::string_view call) { (void)call; }
    // The screen, in character cells; the desktop window's rectangle.
    virtual RECT DesktopRect() const { return RECT{0, 0, 80, 24}; }
    // The rule the window manager's mnemonics follow for this front end's user.
    virtual LabelMnemonics LabelMnemonicRule() const { return LabelMnemonics::NextControl; }
};

// Makes `frontEnd` current (null: no front end). Returns the one that was current.
FrontEnd* SetFrontEnd(FrontEnd* frontEnd);
FrontEnd* CurrentFrontEnd();

// Makes `frontEnd` current for as long as it lives, and puts the one before back: a dialog's
// front end is current while it runs, so that its message boxes and cursors reach the same
// person.
class CurrentFrontEndScope {
public:
    explicit CurrentFrontEndScope(FrontEnd* frontEnd) {
        if (CurrentFrontEnd() != frontEnd) {
            previous_ = SetFrontEnd(frontEnd);
            changed_ = true;
        }
    }
    ~CurrentFrontEndScope() {
        if (changed_) SetFrontEnd(previous_);
    }
    CurrentFrontEndScope(const CurrentFrontEndScope&) = delete;
    CurrentFrontEndScope& operator=(const CurrentFrontEndScope&) = delete;

private:
    FrontEnd* previous_ = nullptr;
    bool changed_ = false;
};

// The front end on which a dialog for a parent window that this layer did not create may run:
// the current one, else an interactive one that can be started for this process (the
// terminal front end on the controlling terminal), else null.
FrontEnd* InteractiveFrontEnd();

// The buttons of a message box of these flags, left to right (IDOK; IDYES, IDNO…).
std::span<const int> MessageBoxButtons(UINT flags);

// The answer a message box of these flags gives when nobody is asked: its default button.
int DefaultMessageBoxAnswer(UINT flags);

// True for a box that asks the user to choose (more than one button).
bool MessageBoxAsks(UINT flags);

// Caption used when a message box is given none.
inline constexpr std::string_view kDefaultMessageBoxCaption = "Error";

}  // namespace talwin
