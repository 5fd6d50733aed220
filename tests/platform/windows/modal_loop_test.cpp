// DialogBoxParamA's modal loop: owners disabled while a dialog runs, nested dialogs and boxes
// inside handlers, the focus rules of WM_INITDIALOG, the end of a dialog, owner handles that
// this layer did not make, and the front end a dialog runs on.
#include "window_test_support.h"

#include <talwin/user_input.h>
#include <talwin/window_view.h>

namespace {

using wintest::CurrentHandler;
using wintest::Log;
using wintest::LiveDialogTest;
using wintest::ProbeFrontEnd;
using wintest::RecordingProc;

using ModalLoop = LiveDialogTest;

// Dialogs are opened for real through DialogBoxParamA with two hooks in play: CurrentHandler
// answers messages for the dialog procedure, and the front end's onWait plays the user whenever a
// dialog waits for input. Returning true from onWait lets the loop go on; returning false means no
// input will come and ends the dialog with IDCANCEL. Either hook can be entered again while a
// nested dialog runs inside it, so the tests keep handles and results in captured locals. What
// happened is read back from return values, the view's modal stack, the front end's shown lines
// and the message log.
TEST_F(ModalLoop, NestedDialogsDisableTheirOwnersAndEndWithTheirResults) {
    HWND parent = CreateWindowExA(0, "Parent", "", WS_OVERLAPPEDWINDOW, 0, 0, 80, 24, nullptr, nullptr, nullptr, nullptr);
    HWND outer = nullptr;
    HWND inner = nullptr;
    INT_PTR nestedResult = 0;
    CurrentHandler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;
        if (message != WM_COMMAND) return FALSE;
        if (LOWORD(wParam) == IDC_HELP_BUTTON) {
            // This call does not return until the nested dialog has ended, so the outer dialog's
            // WM_COMMAND handler, and the Click that sent it, stay on the stack all that time.
            nestedResult = DialogBoxParamA(module_, MAKEINTRESOURCEA(DLG_SMALL), dialog, RecordingProc, 0);
            return TRUE;
        }
        // OK ends with 7 instead of IDOK's own 1, so a result of 7 can only have come from this
        // EndDialog call. Both dialogs share the handler, and the outer one takes the Cancel
        // branch.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam) == IDOK ? 7 : IDCANCEL);
        return TRUE;
    };
    // Counts waits of both dialogs together. The first is the outer dialog's, the second comes
    // from the nested dialog inside that first call, and the third is the outer dialog again,
    // which no longer matches waits == 1 and reaches the Cancel click at the end.
    int waits = 0;
    frontEnd_.onWait = [&](HWND dialog) {
        ++waits;
        auto view = talwin::view::Dialog(dialog);
        if (view->templateId == DLG_EVERY_CONTROL && waits == 1) {
            outer = dialog;
            EXPECT_FALSE(IsWindowEnabled(parent)) << "the owner takes no input";
            EXPECT_EQ(GetParent(dialog), parent);
            EXPECT_EQ(talwin::view::ModalStack(), std::vector<HWND>{dialog});
            // Runs the whole nested dialog: the click sends WM_COMMAND, the handler opens
            // DLG_SMALL, and onWait is entered again for it before Click returns. The checks below
            // therefore see the state after the nested dialog's end.
            EXPECT_TRUE(talwin::user::Click(GetDlgItem(dialog, IDC_HELP_BUTTON)));
            // Back here once the nested dialog has ended.
            EXPECT_TRUE(IsWindowEnabled(dialog));
            EXPECT_FALSE(IsWindow(inner)) << "the nested dialog's windows are gone";
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_HELP_BUTTON)) << "the focus is back where it was";
            EXPECT_EQ(talwin::view::ModalStack(), std::vector<HWND>{dialog});
            return true;
        }
        if (view->templateId == DLG_SMALL) {
            inner = dialog;
            // The stack lists the outermost dialog first and the running one last.
            EXPECT_EQ(talwin::view::ModalStack(), (std::vector<HWND>{outer, inner}));
            EXPECT_EQ(talwin::view::TopDialog(), inner);
            EXPECT_FALSE(IsWindowEnabled(outer));
            EXPECT_FALSE(talwin::view::Dialog(outer)->enabled);
            EXPECT_EQ(GetParent(dialog), outer);
            EXPECT_FALSE(talwin::user::Click(GetDlgItem(outer, IDCANCEL))) << "the owner's controls take no input";
            // The box must give control back to the nested dialog with that dialog still able to
            // take input, or the OK click after it would be refused.
            EXPECT_EQ(MessageBoxA(dialog, "inside", "Caption", MB_OK), IDOK) << "a box inside a nested dialog";
            EXPECT_TRUE(talwin::user::Click(GetDlgItem(dialog, IDOK)));
            return true;
        }
        EXPECT_TRUE(talwin::user::Click(GetDlgItem(dialog, IDCANCEL)));
        return true;
    };
    Log().Clear();
    INT_PTR result = DialogBoxParamA(module_, MAKEINTRESOURCEA(DLG_EVERY_CONTROL), parent, RecordingProc, 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(nestedResult, 7);
    EXPECT_TRUE(IsWindowEnabled(parent)) << "the owner is enabled again";
    EXPECT_FALSE(IsWindow(outer));
    EXPECT_TRUE(talwin::view::ModalStack().empty());
    EXPECT_EQ(frontEnd_.shown, (std::vector<std::string>{"opened 300", "opened 301", "box inside", "ended 301 -> 7",
                                                          "ended 300 -> 2"}));
    // The frames' activation, as CTL3D-painting dialogs see it.
    std::vector<std::string> activations;
    // Keeps just the activation, initialisation and destruction lines. They carry no window
    // handle, so the order alone tells which dialog each belongs to: the "ncactivate 1" before the
    // first "destroy" shows the owner becoming active while the nested dialog's window still
    // exists.
    for (const auto& line : Log().lines)
        if (line.rfind("ncactivate", 0) == 0 || line == "initdialog" || line == "destroy") activations.push_back(line);
    EXPECT_EQ(activations, (std::vector<std::string>{"initdialog", "ncactivate 1",                   // the outer dialog opens
                                                     "initdialog", "ncactivate 0", "ncactivate 1",   // the nested one over it
                                                     "ncactivate 1", "destroy",                      // it ends: the outer is active again
                                                     "destroy"}));
    DestroyWindow(parent);
}

TEST_F(ModalLoop, InitDialogGivesTheFocusToTheFirstTabStopUnlessItSaysOtherwise) {
    struct Case {
        const char* name;
        int templateId;
        int setFocusTo;  // 0: the procedure sets none
        INT_PTR returns;
        int focused;     // 0: no control has it
    };
    const Case cases[] = {
        {"TRUE: the first tab stop", DLG_EVERY_CONTROL, 0, TRUE, IDC_NAME},
        {"TRUE after SetFocus: the first tab stop all the same", DLG_EVERY_CONTROL, IDC_KIND, TRUE, IDC_NAME},
        {"FALSE after SetFocus: where the procedure put it", DLG_EVERY_CONTROL, IDC_KIND, FALSE, IDC_KIND},
        {"FALSE without SetFocus: nowhere", DLG_EVERY_CONTROL, 0, FALSE, 0},
        {"no tab stop at all", DLG_PLAIN, 0, TRUE, 0},
    };
    // SetFocus runs inside WM_INITDIALOG, but the value returned afterwards decides. With IDC_KIND
    // focused by the procedure, TRUE moves the focus on to IDC_NAME and FALSE leaves it on
    // IDC_KIND.
    for (const auto& c : cases) {
        CurrentHandler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message != WM_INITDIALOG) return FALSE;
            if (c.setFocusTo != 0) SetFocus(GetDlgItem(dialog, c.setFocusTo));
            return c.returns;
        };
        Run(c.templateId, [&](HWND dialog) {
            HWND expected = c.focused != 0 ? GetDlgItem(dialog, c.focused) : nullptr;
            // The focus is read while the dialog waits, after WM_INITDIALOG's return value has
            // taken effect; reading it inside the handler would be too early.
            EXPECT_EQ(talwin::view::Dialog(dialog)->focus, expected) << c.name;
            if (expected != nullptr) {
                EXPECT_TRUE(talwin::view::Control(expected)->focused) << c.name;
            }
        });
    }
}

TEST_F(ModalLoop, DialogsEndByEndDialogByDestroyingThemselvesOrWhenNoInputWillCome) {
    CurrentHandler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) EndDialog(dialog, 42);
        return TRUE;
    };
    // Returning false after the failure ends a dialog that does wait, so a broken build reports
    // the fault instead of looping.
    frontEnd_.onWait = [](HWND) {
        ADD_FAILURE() << "a dialog ended while it was initialised waits for nothing";
        return false;
    };
    EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCEA(DLG_SMALL), nullptr, RecordingProc, 0), 42);

    CurrentHandler() = nullptr;
    // DestroyWindow without EndDialog must also leave the modal loop. No result was ever set, so
    // the caller gets 0, which differs from the IDCANCEL of a dialog that runs out of input.
    EXPECT_EQ(Run(DLG_SMALL, [](HWND dialog) { EXPECT_TRUE(DestroyWindow(dialog)); }), 0) << "destroyed without a result";
    EXPECT_TRUE(talwin::view::ModalStack().empty());
    EXPECT_EQ(Run(DLG_SMALL, [](HWND) {}), IDCANCEL) << "a front end with no more input cancels";
    EXPECT_FALSE(EndDialog(reinterpret_cast<HWND>(1), 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(ModalLoop, TemplatesAreFoundByIdByNumberTextAndByNameInAnyCase) {
    // Each dialog that opens is cancelled at its first wait, so IDCANCEL here means that the
    // template was found.
    frontEnd_.onWait = [](HWND) { return false; };
    EXPECT_EQ(DialogBoxParamA(module_, "#301", nullptr, RecordingProc, 0), IDCANCEL);
    // The template is stored as NAMEDTEMPLATE. It has no number, which is why the front end
    // reports it as dialog 0.
    EXPECT_EQ(DialogBoxParamA(module_, "namedTemplate", nullptr, RecordingProc, 0), IDCANCEL);
    // Cleared so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCEA(999), nullptr, RecordingProc, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SMALL), nullptr, RecordingProc, 0), -1) << "another module's";
    // The two failed lookups add no lines: the front end hears nothing of a dialog whose template
    // is not found.
    EXPECT_EQ(frontEnd_.shown, (std::vector<std::string>{"opened 301", "ended 301 -> 2", "opened 0", "ended 0 -> 2"}));
}

// Without the fixture's front end.
class DialogOwners : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = wintest::UseTestTemplates();
        Log().Clear();
        CurrentHandler() = nullptr;
    }
    void TearDown() override { talwin::UnregisterModuleResources(module_); }
    INT_PTR Open(HWND owner) { return DialogBoxParamA(module_, MAKEINTRESOURCEA(DLG_SMALL), owner, RecordingProc, 0); }
    HMODULE module_ = nullptr;
};

TEST_F(DialogOwners, ForeignOwnerWithoutAFrontEndCreatesNothing) {
    // A front end left over from elsewhere would let the dialogs open and make the error codes
    // below meaningless, so the test stops here if there is one.
    ASSERT_EQ(talwin::CurrentFrontEnd(), nullptr);
    HWND destroyed = CreateWindowExA(0, "Gone", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(destroyed);
    int local = 0;
    // Handles of different kinds: a small number, all bits set, the address of real memory that is
    // no window, and a window that existed until just now.
    const HWND foreign[] = {reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(-1), reinterpret_cast<HWND>(&local), destroyed};
    for (HWND owner : foreign) {
        EXPECT_FALSE(IsWindow(owner));
        SetLastError(0);
        EXPECT_EQ(Open(owner), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << owner;
    }
    // A null owner is valid in itself, so the error is about the absent front end and not about
    // the handle.
    SetLastError(0);
    EXPECT_EQ(Open(nullptr), -1) << "nobody could see the dialog";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(Log().lines.empty()) << "the procedure never ran";
    EXPECT_TRUE(talwin::view::ModalStack().empty());
    // The address of local was passed as a window handle; an unchanged value shows that nothing
    // was written through it.
    EXPECT_EQ(local, 0);
}

TEST_F(DialogOwners, ForeignOwnerRunsTheDialogOnTheInteractiveFrontEndOwnedByTheDesktop) {
    ProbeFrontEnd frontEnd;
    HWND owner = nullptr;
    // The owner has to be noted during the wait, since the dialog's window is gone by the time
    // Open returns.
    frontEnd.onWait = [&](HWND dialog) {
        owner = GetParent(dialog);
        return false;
    };
    // The same handle 1 that fails without a front end is accepted here, with the desktop in its
    // place as owner.
    EXPECT_EQ(Open(reinterpret_cast<HWND>(1)), IDCANCEL);
    EXPECT_EQ(owner, GetDesktopWindow());
    EXPECT_TRUE(IsWindowEnabled(GetDesktopWindow())) << "the desktop is never disabled";
    EXPECT_EQ(frontEnd.shown, (std::vector<std::string>{"opened 301", "ended 301 -> 2"}));
}

}  // namespace
