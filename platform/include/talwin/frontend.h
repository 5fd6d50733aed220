// The front ends that stand between the window manager and a person (or a test script).
//
// A front end answers the modal questions of the library (message boxes for now, dialogs
// later) and is told what the user would see. Exactly one front end is current at a time;
// with none, a message box is written to standard error and answered with its default button.
#pragma once

#include <windows.h>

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

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Returns the button the user chose (IDOK, IDYES…).
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    // The cursor the user would now see, by its resource id (32512 arrow, 32514 wait).
    virtual void CursorChanged(int cursorId) { (void)cursorId; }
};

// Makes `frontEnd` current (null: no front end). Returns the one that was current.
FrontEnd* SetFrontEnd(FrontEnd* frontEnd);
FrontEnd* CurrentFrontEnd();

// The buttons of a message box of these flags, left to right (IDOK; IDYES, IDNO…).
std::span<const int> MessageBoxButtons(UINT flags);

// The answer a message box of these flags gives when nobody is asked: its default button.
int DefaultMessageBoxAnswer(UINT flags);

// Caption used when a message box is given none.
inline constexpr std::string_view kDefaultMessageBoxCaption = "Error";

}  // namespace talwin
