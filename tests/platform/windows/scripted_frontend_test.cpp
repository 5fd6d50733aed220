// The scripted front end on real dialogs: its steps, what goes against the script, and the
// transcript's lines.
#include "window_test_support.h"

#include <talwin/scripted_frontend.h>
#include <talwin/window_view.h>

#include <algorithm>

namespace {

using talwin::ScriptedFrontEnd;
using wintest::CurrentHandler;
using wintest::Log;
using wintest::RecordingProc;

// A script of steps is queued on script_, then Open runs a dialog that uses them up in order, both
// for its own waits and for the boxes and folder browsers its handler opens. Whatever does not fit
// the script is reported through OnFailure into failures_ and the dialog carries on, so a test can
// compare the exact messages afterwards. The transcript records what a user would have seen, and
// the message log behind Heard records what the dialog procedure received.
class ScriptedDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = wintest::UseTestTemplates();
        Log().Clear();
        CurrentHandler() = nullptr;
        script_.OnFailure([this](const std::string& what) { failures_.push_back(what); });
    }
    void TearDown() override {
        CurrentHandler() = nullptr;
        talwin::UnregisterModuleResources(module_);
    }
    INT_PTR Open(int templateId) {
        return DialogBoxParamA(module_, MAKEINTRESOURCEA(templateId), script_.ParentWindow(), RecordingProc, 0);
    }
    // Compares whole lines, so the caller has to spell out the notification code as well as the
    // control's number.
    bool Heard(const std::string& line) const {
        return std::find(Log().lines.begin(), Log().lines.end(), line) != Log().lines.end();
    }

    HMODULE module_ = nullptr;
    ScriptedFrontEnd script_;
    std::vector<std::string> failures_;
};

TEST_F(ScriptedDialogs, TranscriptLinesOfEveryKind) {
    std::string typed;
    CurrentHandler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // The limit is set before any typing, so the scripted "abc" is cut to "ab".
            SendDlgItemMessageA(dialog, IDC_NAME, EM_LIMITTEXT, 2, 0);
            // Set during WM_INITDIALOG, before the dialog is shown, which is why both cursor lines
            // stand ahead of the dialog's own line in the transcript.
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return FALSE;
        char text[16];
        GetDlgItemTextA(dialog, IDC_NAME, text, sizeof text);
        typed = text;
        // The transcript shows the flags as 0x24, MB_YESNO (0x4) with MB_ICONQUESTION (0x20), and
        // the answer as 6, which is IDYES.
        int answer = MessageBoxA(dialog, "Data source x already exists.\nOverwrite?", "Caption", MB_YESNO | MB_ICONQUESTION);
        WinHelpA(dialog, "Talsetup.hlp", HELP_CONTEXT, 1);
        talwin::FolderBrowserRequest browse{dialog, "Select directory name: ", 9};
        // Three identical requests, each meeting the next browser step: a picked folder, a cancel,
        // then an item without a path. Only the answers differ in the transcript.
        for (int i = 0; i < 3; ++i) talwin::CurrentFrontEnd()->BrowseForFolder(browse);
        Ctl3dColorChange();
        EndDialog(dialog, answer == IDYES ? IDOK : IDCANCEL);
        return TRUE;
    };
    script_.Type(IDC_NAME, "abc");
    // The steps after this one are used up inside the click: OK's handler opens the box and the
    // browsers before it ends the dialog. They must follow in the order in which the handler asks.
    script_.Click(IDOK);
    script_.AnswerMessageBox(IDYES);
    script_.PickFolder("/data/kestrine");
    script_.CancelBrowser();
    script_.PickItemWithoutPath(5);
    EXPECT_EQ(Open(DLG_SMALL), IDOK);
    EXPECT_EQ(typed, "ab") << "typing honours the text limit";
    EXPECT_EQ(script_.TranscriptLines(), (std::vector<std::string>{
                                             "cursor wait",
                                             "cursor arrow",
                                             "dialog 301 \"Small\"",
                                             "box \"Caption\" 0x24 \"Data source x already exists.\nOverwrite?\" -> 6",
                                             "help \"Talsetup.hlp\" 1 1",
                                             "browse \"Select directory name: \" 9 -> \"/data/kestrine\"",
                                             "browse \"Select directory name: \" 9 -> cancel",
                                             "browse \"Select directory name: \" 9 -> no path 5",
                                             "end 301 -> 1",
                                         }));
    // The CTL3D calls are left out of the plain transcript and appear when the argument is true.
    auto withCtl3d = script_.TranscriptLines(true);
    EXPECT_NE(std::find(withCtl3d.begin(), withCtl3d.end(), "ctl3d Ctl3dColorChange"), withCtl3d.end());
    EXPECT_TRUE(failures_.empty()) << failures_.front();
    EXPECT_EQ(script_.PendingSteps(), 0u);
}

TEST_F(ScriptedDialogs, ADialogWaitingWithNoStepLeftFailsNamingItAndTheFocusedControl) {
    // One step for a dialog that needs at least two: after the typing nothing is left to close it,
    // so its next wait is reported and answered with IDCANCEL instead of hanging the test.
    script_.Type(IDC_NAME, "x");
    EXPECT_EQ(Open(DLG_EVERY_CONTROL), IDCANCEL);
    EXPECT_EQ(failures_, std::vector<std::string>{"dialog 300 \"Every control\" (focus on control 310, edit box \"Name:\") "
                                                  "waits for input nobody scripted; ended with IDCANCEL"});
    EXPECT_EQ(script_.TranscriptLines(), (std::vector<std::string>{"dialog 300 \"Every control\"", "end 300 -> 2"}));
}

TEST_F(ScriptedDialogs, StepsThatMeetTheWrongQuestionFail) {
    // An answer meets a dialog's wait: dropped; the dialog takes the next step.
    script_.AnswerMessageBox(IDYES);
    script_.PickFolder("/x");
    // An InDialog step checks which dialog is waiting. This one names 300 while 301 waits and
    // fails; the next names 301 and passes silently, so four mismatched or checking steps give
    // three failures.
    script_.InDialog(DLG_EVERY_CONTROL);
    script_.InDialog(DLG_SMALL);
    script_.PressEscape();
    EXPECT_EQ(Open(DLG_SMALL), IDCANCEL);
    ASSERT_EQ(failures_.size(), 3u);
    EXPECT_EQ(failures_[0], "the scripted AnswerMessageBox(6) met dialog 301 \"Small\" (focus on control 310, edit box), "
                            "which waits for input; the step is dropped");
    EXPECT_NE(failures_[1].find("PickFolder(\"/x\")"), std::string::npos) << failures_[1];
    EXPECT_EQ(failures_[2], "the script expected dialog 300, but dialog 301 \"Small\" (focus on control 310, edit box) "
                            "waits for input");
    // Emptied so that the second half counts its own failures from zero.
    failures_.clear();

    // A user's action meets a message box: the box gets its default button, the action waits for the dialog.
    CurrentHandler() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        // The box opens before the dialog first waits, so it meets the Click step meant for the
        // dialog. MB_DEFBUTTON2 makes No the default button, and the flags read 0x104, from 0x100
        // and MB_YESNO's 0x4.
        if (message == WM_INITDIALOG) MessageBoxA(dialog, "Continue?", "Caption", MB_YESNO | MB_DEFBUTTON2);
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, IDOK);
        return message == WM_INITDIALOG || message == WM_COMMAND;
    };
    script_.Click(IDOK);
    // IDOK proves that the Click step survived the message box and was played once the dialog
    // waited.
    EXPECT_EQ(Open(DLG_SMALL), IDOK);
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], "message box \"Caption\" (flags 0x104): \"Continue?\" met the scripted step Click(1); "
                            "answered with its default button");
    EXPECT_EQ(script_.MessageBoxes().back().answer, IDNO);
}

TEST_F(ScriptedDialogs, StepsOnControlsThatCannotTakeThem) {
    CurrentHandler() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Both controls sort their entries, so "Alpha" and "C:\A" take index 0 although they
            // are added last.
            for (const char* entry : {"Beta", "Alpha"}) SendDlgItemMessageA(dialog, IDC_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            for (const char* entry : {"C:\\B", "C:\\A"}) SendDlgItemMessageA(dialog, IDC_FOLDERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return message == WM_COMMAND;
    };
    script_.Click(IDOK);                    // disabled
    script_.Type(IDC_HIDDEN, "x");          // hidden
    script_.Click(999);                     // no such control
    script_.Choose(IDC_KIND, "alpha");      // entries are chosen by their exact text
    script_.Choose(IDC_KIND, "Alpha");
    // The list allows several selections: this selects index 1 and the next step adds index 0,
    // which gives {0, 1} at the end.
    script_.Choose(IDC_FOLDERS, "C:\\B");
    script_.ChooseIndex(IDC_FOLDERS, 0);
    // The two Focus steps take the focus into the name box and out again, so that it sends
    // EN_KILLFOCUS.
    script_.Focus(IDC_NAME);
    script_.Focus(IDC_KIND);
    script_.PressMnemonic('v');
    script_.Click(IDCANCEL);
    std::vector<int> selected;
    std::string kind;
    HWND dialog = nullptr;
    // The controls are gone when Open returns, so their state is copied at each change while a
    // dialog is up. With no top dialog the last values are kept. The subscription is held in a
    // variable to stay in force while the dialog runs.
    auto subscription = talwin::view::OnChange([&] {
        if (HWND top = talwin::view::TopDialog()) {
            dialog = top;
            auto view = talwin::view::Dialog(top);
            for (const auto& control : view->controls) {
                if (control.id == IDC_FOLDERS) selected = control.selectedItems;
                if (control.id == IDC_KIND) kind = control.text;
            }
        }
    });
    EXPECT_EQ(Open(DLG_EVERY_CONTROL), IDCANCEL);
    // Only the first four steps fail. Each failure drops its own step and the script goes on, so
    // the valid steps behind them still take effect.
    ASSERT_EQ(failures_.size(), 4u);
    EXPECT_EQ(failures_[0], "the scripted Click(1) did nothing: control 1, default push button \"OK\" of dialog 300 "
                            "\"Every control\" is disabled");
    EXPECT_EQ(failures_[1], "the scripted Type(322, \"x\") did nothing: control 322, edit box \"centre\" of dialog 300 "
                            "\"Every control\" is hidden")
        << "a box is named by the label on its left";
    EXPECT_EQ(failures_[2], "the scripted Click(999) names no control of dialog 300 \"Every control\"");
    EXPECT_EQ(failures_[3], "the scripted Choose(311, \"alpha\") found no such entry in control 311, combo box \"Kind:\" "
                            "of dialog 300 \"Every control\"");
    EXPECT_EQ(kind, "Alpha");
    EXPECT_EQ(selected, (std::vector<int>{0, 1}));
    // The number after the control is the notification code from the high word of wParam.
    EXPECT_TRUE(Heard("command " + std::to_string(IDC_KIND) + " 0x1")) << "CBN_SELCHANGE";
    EXPECT_TRUE(Heard("command " + std::to_string(IDC_NAME) + " 0x200")) << "EN_KILLFOCUS";
    EXPECT_TRUE(Heard("command " + std::to_string(IDC_VERBOSE) + " 0x0")) << "the mnemonic's click";
    EXPECT_NE(dialog, nullptr);
}

TEST(ScriptedFrontEnd, ParentWindowIsATopLevelWindowThatGoesWithTheFrontEnd) {
    HWND parent = nullptr;
    // Declared outside the inner block because the front end reports unused steps as it is
    // destroyed, and the list must still exist then.
    std::vector<std::string> failures;
    {
        ScriptedFrontEnd script;
        script.OnFailure([&](const std::string& what) { failures.push_back(what); });
        parent = script.ParentWindow();
        EXPECT_TRUE(IsWindow(parent));
        // Asking again gives the same window, so several dialogs can share one owner.
        EXPECT_EQ(script.ParentWindow(), parent);
        EXPECT_EQ(GetParent(parent), nullptr);
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(parent, &rect));
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{0, 0, 80, 24}));
        // No dialog opens here, so both steps stay queued. They are reported together in one
        // message that counts them and quotes the first.
        script.Type(101, "never used");
        script.AnswerMessageBox(IDOK);
    }
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_EQ(failures, std::vector<std::string>{"2 scripted step(s) left unused, the first: Type(101, \"never used\")"});
}

}  // namespace
