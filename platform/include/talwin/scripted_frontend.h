// The scripted front end, for tests: one queue of what the user does, in order (type into a
// box, click, choose, answer the next message box, pick a folder…) and a transcript of
// everything the user was shown. Anything that goes against the script is recorded as a
// failure and given a safe answer, so that a test never hangs:
//   - a message box without a scripted answer gets its default button;
//   - a dialog that waits for input nobody scripted is ended with IDCANCEL, and the failure
//     names the dialog and the control that has the focus;
//   - an action that meets a message box, or an answer that meets a dialog, fails.
#pragma once

#include <talwin/frontend.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace talwin {

struct TranscriptEntry {
    enum class Kind { MessageBox, Cursor, DialogOpened, DialogEnded, Help, FolderBrowser, Ctl3d };
    Kind kind = Kind::MessageBox;
    HWND owner = nullptr;     // message box: its owner; dialog: the dialog
    std::string text;         // message box text; dialog title; help file; browser title; Ctl3d call
    std::string caption;      // message box caption; browser: the path answered
    UINT flags = 0;           // message box flags; browser flags; help command
    INT_PTR answer = 0;       // message box answer; dialog result; help data; browser: the last error of "no path"
    int cursorId = 0;         // cursor id; dialog template id; browser: the FolderBrowserAnswer::Kind answered
};

class ScriptedFrontEnd : public FrontEnd {
public:
    // Installs itself as the current front end; the destructor puts the previous one back and
    // reports every scripted step left unused.
    ScriptedFrontEnd();
    ~ScriptedFrontEnd() override;
    ScriptedFrontEnd(const ScriptedFrontEnd&) = delete;
    ScriptedFrontEnd& operator=(const ScriptedFrontEnd&) = delete;

    // --- The user's actions on the dialog at the top of the modal stack, by control id ---
    void Type(int controlId, std::string text);   // focus the box, type at its end (the text limit stops typing)
    void Clear(int controlId);                     // focus the box, delete its whole text
    void Click(int controlId);                     // a push button, check box or radio button
    void Toggle(int controlId) { Click(controlId); }
    void Choose(int controlId, std::string entry); // combo box: select the entry with this text; list box: toggle it
    void ChooseIndex(int controlId, int index);
    // Presses Tab until the control has the focus, as a user would; fails, naming the control,
    // when Tab never stops there (hidden, disabled, no tab stop, an unchecked radio button).
    void Focus(int controlId);
    void PressMnemonic(char key);                  // Alt+key
    // The keys that move between controls, as the window manager carries them out for every
    // front end: Tab, Shift+Tab, and an arrow (Up or Left: backwards) in a radio group or on a
    // button.
    void PressTab();
    void PressShiftTab();
    void PressArrow(bool backwards);
    void PressEnter();                             // the default button
    void PressEscape();                            // Cancel
    // Each step above is carried out at the next wait for input of the top dialog. The next
    // action must meet the dialog of this template (checked, then dropped).
    void InDialog(int templateId);

    // --- Answers to what the library asks ---
    // The next message box (IDYES, IDNO…). An answer that is no button of the box fails.
    void AnswerMessageBox(int answer);
    void PickFolder(std::string path);
    void CancelBrowser();
    void PickItemWithoutPath(DWORD lastError);

    // Where a label's mnemonic sends the focus (LabelMnemonics::NextControl unless set), to
    // run the dialogs as the terminal's user gets them.
    void SetLabelMnemonics(LabelMnemonics rule) { labelMnemonics_ = rule; }
    LabelMnemonics LabelMnemonicRule() const override { return labelMnemonics_; }

    // The screen the dialogs are placed on, in cells (80 × 24 unless set).
    void SetDesktop(RECT rect) { desktop_ = rect; }

    // A top-level window of the window manager (created on first use, 80 × 24 cells at 0, 0,
    // destroyed with the front end), to pass as a parent window.
    HWND ParentWindow();

    const std::vector<TranscriptEntry>& Transcript() const { return transcript_; }
    // The message boxes of the transcript, kept as they come so that a reference into them
    // stays valid while the front end lives.
    const std::vector<TranscriptEntry>& MessageBoxes() const { return messageBoxes_; }
    // The transcript as lines, for tests that compare it with a table:
    //   dialog 108 "Kestrine ODBC Engine DSN Setup"
    //   end 108 -> 1
    //   box "caption" 0x40 "text" -> 1
    //   cursor wait | cursor arrow | cursor 0
    //   help "Talsetup.hlp" 1 4              (command, data)
    //   browse "Select directory name: " 9 -> "/path" | -> cancel | -> no path 5
    //   ctl3d Ctl3dRegister                  (only with `withCtl3d`)
    std::vector<std::string> TranscriptLines(bool withCtl3d = false) const;
    // Descriptions of what went against the script, e.g.
    //   dialog 108 "Kestrine ODBC Engine DSN Setup" (focus on control 101, edit box "Data Source Name:")
    //   waits for input nobody scripted; ended with IDCANCEL
    const std::vector<std::string>& Failures() const { return failures_; }
    std::size_t PendingSteps() const { return steps_.size(); }
    std::size_t PendingAnswers() const { return PendingSteps(); }
    // Called at once for every failure (tests route it to their framework's failure report);
    // without one, each failure is printed to standard error.
    void OnFailure(std::function<void(const std::string&)> handler) { onFailure_ = std::move(handler); }

    int ShowMessageBox(const MessageBoxRequest& request) override;
    void CursorChanged(int cursorId) override;
    void DialogOpened(HWND dialog) override;
    void DialogEnded(HWND dialog, INT_PTR result) override;
    bool WaitForInput(HWND dialog) override;
    FolderBrowserAnswer BrowseForFolder(const FolderBrowserRequest& request) override;
    void ShowHelp(const HelpRequest& request) override;
    void Ctl3dCalled(std::string_view call) override;
    RECT DesktopRect() const override { return desktop_; }

    struct Step {
        enum class Kind {
            Type, Clear, Click, Choose, ChooseIndex, Focus, Mnemonic, Tab, ShiftTab, ArrowOn, ArrowBack, Enter,
            Escape, InDialog,
            Answer, PickFolder, CancelBrowser, NoPath
        };
        Kind kind = Kind::Click;
        int controlId = 0;     // or template id, answer, last error
        std::string text;      // typed text, entry, folder, mnemonic key
    };

private:
    void Fail(std::string what);
    void Record(TranscriptEntry entry);

    FrontEnd* previous_ = nullptr;
    std::deque<Step> steps_;
    std::vector<TranscriptEntry> transcript_;
    std::vector<TranscriptEntry> messageBoxes_;
    std::vector<std::string> failures_;
    std::function<void(const std::string&)> onFailure_;
    RECT desktop_{0, 0, 80, 24};
    HWND parentWindow_ = nullptr;
    LabelMnemonics labelMnemonics_ = LabelMnemonics::NextControl;
};

}  // namespace talwin
