// Window handles, the tree, rectangles, state, text and messages; help and CTL3D calls; the
// view's change count.
#include "window_test_support.h"

#include <talwin/scripted_frontend.h>
#include <talwin/window_view.h>

#include <clocale>

namespace {

// Makes an unowned top-level window with no menu, instance or creation data. The caller must
// destroy it.
HWND TopLevel(int x, int y, int width, int height, const char* title = "") {
    return CreateWindowExA(0, "Frame", title, WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
}

// A handle must be judged without reading through it: of the values below, only &local is sure to
// point at readable memory.
TEST(WindowHandles, OnlyHandlesOfOurOwnWindowsAreWindows) {
    int local = 0;
    const HWND foreign[] = {nullptr, reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(-1), reinterpret_cast<HWND>(&local),
                            reinterpret_cast<HWND>(0x7f0000001000)};
    for (HWND handle : foreign) {
        EXPECT_FALSE(IsWindow(handle)) << handle;
        // Four distinct nonzero values, so that a failing call that still wrote to the rectangle
        // would show.
        RECT rect{1, 2, 3, 4};
        // Cleared first, so that the code read below can only come from this GetWindowRect call.
        SetLastError(0);
        EXPECT_FALSE(GetWindowRect(handle, &rect));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_EQ(rect.left, 1) << "nothing written";
        EXPECT_EQ(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(EnableWindow(handle, FALSE));
        EXPECT_FALSE(DestroyWindow(handle));
        EXPECT_EQ(GetParent(handle), nullptr);
        EXPECT_EQ(GetDlgItem(handle, 1), nullptr);
    }
    HWND first = TopLevel(0, 0, 10, 10);
    ASSERT_TRUE(IsWindow(first));
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_FALSE(IsWindow(first)) << "a destroyed window's handle is gone";
    EXPECT_FALSE(DestroyWindow(first));
    // Created straight after the first was destroyed, when a reused slot or address could bring
    // the old value back.
    HWND second = TopLevel(0, 0, 10, 10);
    EXPECT_NE(second, first) << "and never given to another window";
    // MAKEINTRESOURCE-style integers take up the pointer values through 0xFFFF, so a handle above
    // them can't be mistaken for one.
    EXPECT_GT(reinterpret_cast<uintptr_t>(second), 0xFFFFu) << "no handle is a small number";
    DestroyWindow(second);
}

TEST(WindowTree, ParentsChildrenRectanglesAndIds) {
    HWND frame = TopLevel(10, 4, 40, 12, "Frame");
    // For a WS_CHILD window the menu argument carries the control id, here 77, and the position
    // counts from the parent.
    HWND child = CreateWindowExA(0, "BUTTON", "&Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 2, 3, 8, 1, frame,
                                 reinterpret_cast<HMENU>(77), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), frame);
    EXPECT_EQ(GetParent(frame), nullptr) << "an unowned top-level window";
    EXPECT_EQ(GetDlgItem(frame, 77), child);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetDlgItem(frame, 78), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(child, &rect));
    // The frame's corner (10, 4) plus the child's (2, 3) gives (12, 7); the 8 by 1 size then gives
    // the exclusive right and bottom, (20, 8).
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{12, 7, 20, 8}));
    ASSERT_TRUE(MoveWindow(frame, 0, 0, 40, 12, TRUE));
    ASSERT_TRUE(GetWindowRect(child, &rect));
    EXPECT_EQ(rect.left, 2) << "a child moves with its parent";
    EXPECT_EQ(CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 1, 1, reinterpret_cast<HWND>(1), nullptr, nullptr, nullptr), nullptr)
        << "no child of a window that is not ours";
    ASSERT_TRUE(DestroyWindow(frame));
    EXPECT_FALSE(IsWindow(child)) << "children go with their parent";
}

TEST(WindowState, EnablingTextsAndWindowLongs) {
    // The edit's text is UTF-8, in which \xC3\xA9 is one character of two bytes; the locale tells
    // the C library so.
    std::setlocale(LC_ALL, "C.UTF-8");
    HWND frame = TopLevel(0, 0, 40, 12);
    HWND edit = CreateWindowExA(0, "Edit", "\xC3\xA9t\xC3\xA9", WS_CHILD | WS_VISIBLE, 0, 0, 10, 1, frame, nullptr, nullptr, nullptr);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // worked, so the three calls answer false, true, true.
    EXPECT_FALSE(EnableWindow(edit, FALSE)) << "it was enabled";
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_TRUE(EnableWindow(edit, FALSE)) << "it was disabled";
    EXPECT_TRUE(EnableWindow(edit, TRUE));
    EXPECT_TRUE(IsWindowEnabled(edit));
    // SetFocus returns the window that had the focus before; null here means that none had it.
    ASSERT_EQ(SetFocus(edit), nullptr);
    EXPECT_EQ(GetFocus(), edit);
    // The frame is disabled, not the edit: the focus must go although the edit's own state is
    // untouched.
    EnableWindow(frame, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus inside it";
    EnableWindow(frame, TRUE);

    char buffer[8];
    // A size of 4 leaves three bytes beside the terminator: two for the first character and one
    // for the t. The last character needs two more and is left out whole.
    EXPECT_EQ(GetWindowTextA(edit, buffer, 4), 3) << "cut at a character boundary";
    EXPECT_STREQ(buffer, "\xC3\xA9t");
    EXPECT_EQ(GetWindowTextA(edit, buffer, sizeof buffer), 5);
    // The buffer still holds the five bytes of the call before, so an empty string afterwards
    // proves that this call wrote to it.
    EXPECT_EQ(GetWindowTextA(reinterpret_cast<HWND>(1), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "") << "emptied for a window that is not ours";
    EXPECT_TRUE(SetWindowTextA(frame, "Title"));
    EXPECT_EQ(GetWindowTextA(frame, buffer, sizeof buffer), 5);

    EXPECT_EQ(GetWindowLongA(edit, GWL_STYLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
    // SetWindowLongA returns the previous value, so 0 may mean success or failure. Only the last
    // error, cleared beforehand, tells them apart.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongA(frame, DWL_MSGRESULT, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << "only a dialog has a message result";
    // Here 0 is the old value; reading 9 back shows that the call worked.
    EXPECT_EQ(SetWindowLongA(frame, GWL_USERDATA, 9), 0);
    EXPECT_EQ(GetWindowLongA(frame, GWL_USERDATA), 9);
    DestroyWindow(frame);
}

TEST(Desktop, IsTheFrontEndsScreen) {
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rect));
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{0, 0, 80, 24}));
    {
        // While this front end lives, its size answers both the Win32 call and the view.
        talwin::ScriptedFrontEnd script;
        script.SetDesktop(RECT{0, 0, 132, 43});
        ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rect));
        EXPECT_EQ(rect.right, 132);
        EXPECT_EQ(rect.bottom, 43);
        EXPECT_EQ(talwin::view::Desktop().right, 132);
    }
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    EXPECT_FALSE(MoveWindow(GetDesktopWindow(), 1, 1, 2, 2, TRUE));
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    EXPECT_EQ(GetParent(GetDesktopWindow()), nullptr);
}

// A message result as wide as a pointer: all of it on a 64-bit system.
constexpr LONG_PTR kWideResult = sizeof(LONG_PTR) > 4 ? static_cast<LONG_PTR>(0x123456789LL) : 0x12345678;

// The body given to onWait runs inside DialogBoxParamA. Each message it sends passes through
// RecordingProc to the handler, which stores a result in the dialog and returns TRUE to have that
// result used.
TEST(DialogMessages, AHandledMessageAnswersWithTheDialogsMessageResult) {
    HMODULE module = wintest::UseTestTemplates();
    wintest::ProbeFrontEnd frontEnd;
    wintest::CurrentHandler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        // Passes the frame paint call's answer on as the message's result; the send of WM_SETTEXT
        // below expects it to be nonzero.
        if (message == WM_SETTEXT) {
            SetWindowLongA(dialog, DWL_MSGRESULT, Ctl3dDlgFramePaint(dialog, message, 0, 0));
            return TRUE;
        }
        if (message == WM_NCPAINT) {
            SetWindowLongA(dialog, DWL_MSGRESULT, 1234);
            return TRUE;
        }
        if (message == WM_NCACTIVATE) {
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, kWideResult);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    frontEnd.onWait = [](HWND dialog) {
        EXPECT_EQ(SendMessageA(dialog, WM_NCACTIVATE, TRUE, 0), kWideResult) << "a pointer-sized result comes back whole";
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), kWideResult);
        // Where LONG_PTR has 64 bits, 0x123456789 is cut to 0x23456789; where it has 32, the value
        // is 0x12345678 and nothing is lost.
        EXPECT_EQ(GetWindowLongA(dialog, DWL_MSGRESULT), static_cast<LONG>(kWideResult)) << "its low 32 bits";
        EXPECT_EQ(SendMessageA(dialog, WM_NCPAINT, 0, 0), 1234);
        EXPECT_EQ(GetWindowLongA(dialog, DWL_MSGRESULT), 1234);
        // The read at full width shows that 1234 replaced the wide value entirely, with no upper
        // bits left over from WM_NCACTIVATE.
        EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 1234);
        // The handler returns FALSE for this message, so the 1234 still stored must not come back.
        // That is why this send follows WM_NCPAINT.
        EXPECT_EQ(SendMessageA(dialog, WM_GETTEXTLENGTH, 0, 0), 5) << "left to the dialog's own handling";
        EXPECT_TRUE(SendMessageA(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed")));
        // Says that no more input will come, so the dialog does not wait again.
        return false;
    };
    DialogBoxParamA(module, MAKEINTRESOURCEA(DLG_SMALL), nullptr, wintest::RecordingProc, 0);
    // The handler is shared by the whole process and this test has no fixture to reset it; left in
    // place, it would answer for later dialogs.
    wintest::CurrentHandler() = nullptr;
    talwin::UnregisterModuleResources(module);
}

TEST(HelpAndCtl3d, ReachTheFrontEnd) {
    // Must come before the scripted front end exists; the transcript compared below therefore
    // holds one help line, not two.
    EXPECT_FALSE(WinHelpA(nullptr, "Talsetup.hlp", HELP_CONTEXT, 4)) << "nobody to show help to";
    talwin::ScriptedFrontEnd script;
    HWND parent = script.ParentWindow();
    EXPECT_TRUE(WinHelpA(parent, "Talsetup.hlp", HELP_CONTEXT, 4));
    EXPECT_TRUE(Ctl3dRegister(nullptr));
    EXPECT_TRUE(Ctl3dColorChange());
    // The call is refused for a handle that is not a window, yet it still appears in the
    // transcript.
    EXPECT_FALSE(Ctl3dDlgFramePaint(reinterpret_cast<HWND>(1), WM_NCPAINT, 0, 0));
    EXPECT_TRUE(Ctl3dUnregister(nullptr));
    // With true the list includes the CTL3D calls; without it, only the help request remains.
    EXPECT_EQ(script.TranscriptLines(true),
              (std::vector<std::string>{"help \"Talsetup.hlp\" 1 4", "ctl3d Ctl3dRegister", "ctl3d Ctl3dColorChange",
                                        "ctl3d Ctl3dDlgFramePaint", "ctl3d Ctl3dUnregister"}));
    EXPECT_EQ(script.TranscriptLines(), std::vector<std::string>{"help \"Talsetup.hlp\" 1 4"});
    EXPECT_EQ(script.Transcript()[0].owner, parent);
}

TEST(WindowView, CountsChangesAndTellsItsListeners) {
    int heard = 0;
    std::uint64_t before = talwin::view::ChangeCount();
    HWND frame = nullptr;
    {
        auto subscription = talwin::view::OnChange([&] { ++heard; });
        frame = TopLevel(0, 0, 4, 4);
        SetWindowTextA(frame, "changed");
        // Creating the window and setting its text must each be heard; more calls than two are
        // allowed.
        EXPECT_GE(heard, 2);
        EXPECT_GT(talwin::view::ChangeCount(), before);
    }
    // Taken after the subscription's scope has closed, so the next text change must leave the
    // number as it is.
    int afterward = heard;
    SetWindowTextA(frame, "again");
    EXPECT_EQ(heard, afterward) << "no calls once the subscription is gone";
    EXPECT_FALSE(talwin::view::Dialog(frame)) << "a plain window is no dialog";
    EXPECT_FALSE(talwin::view::Control(frame)) << "nor a control";
    EXPECT_EQ(talwin::view::TopDialog(), nullptr);
    DestroyWindow(frame);
}

}  // namespace
