// The scripted front end's queue of steps and its answers to the library's questions. The
// steps that act on dialogs are carried out in scripted_steps.cpp; the transcript's lines are
// written in transcript_lines.cpp.
#include <talwin/scripted_frontend.h>

#include "scripted_steps.h"

#include <algorithm>
#include <cstdio>

namespace talwin {
namespace {

// The buffer has room for the longest result, "0x" with eight digits and the terminator. Flags of
// 36 come out as 0x24.
std::string Describe(const MessageBoxRequest& request) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", request.flags);
    return "message box \"" + request.caption + "\" (flags " + flags + "): \"" + request.text + "\"";
}

bool IsButtonOf(UINT flags, int answer) {
    auto buttons = MessageBoxButtons(flags);
    return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

// The steps that only BrowseForFolder can use up; a dialog waiting for input drops them.
bool IsBrowserAnswer(ScriptedFrontEnd::Step::Kind kind) {
    using Kind = ScriptedFrontEnd::Step::Kind;
    return kind == Kind::PickFolder || kind == Kind::CancelBrowser || kind == Kind::NoPath;
}

}  // namespace

// Installs this object as the front end and keeps what SetFrontEnd returned, for the destructor to
// put back. Scripted front ends that overlap must therefore be destroyed in the reverse order of
// their creation.
ScriptedFrontEnd::ScriptedFrontEnd() : previous_(SetFrontEnd(this)) {}

ScriptedFrontEnd::~ScriptedFrontEnd() {
    // The parent window goes while this object is still installed. The program may have destroyed
    // it already, hence the IsWindow test.
    if (parentWindow_ != nullptr && IsWindow(parentWindow_)) DestroyWindow(parentWindow_);
    SetFrontEnd(previous_);
    if (!steps_.empty()) {
        try {
            Fail(std::to_string(steps_.size()) + " scripted step(s) left unused, the first: " +
                 scripted::DescribeStep(steps_.front()));
        } catch (...) {
            // A failure handler that throws must not end the process from a destructor.
        }
    }
}

// This and the queueing methods below, down to PickItemWithoutPath, only append a step; nothing is
// carried out until the library asks. Steps are taken from the front, so a script must list them
// in the order in which the library will need them.
void ScriptedFrontEnd::Type(int controlId, std::string text) { steps_.push_back(Step{Step::Kind::Type, controlId, std::move(text)}); }
void ScriptedFrontEnd::Clear(int controlId) { steps_.push_back(Step{Step::Kind::Clear, controlId, {}}); }
void ScriptedFrontEnd::Click(int controlId) { steps_.push_back(Step{Step::Kind::Click, controlId, {}}); }
void ScriptedFrontEnd::Choose(int controlId, std::string entry) {
    steps_.push_back(Step{Step::Kind::Choose, controlId, std::move(entry)});
}
void ScriptedFrontEnd::ChooseIndex(int controlId, int index) {
    // A step has a single number, which the control's id takes, so the index travels as text:
    // ChooseIndex(5, 2) queues 5 and "2".
    steps_.push_back(Step{Step::Kind::ChooseIndex, controlId, std::to_string(index)});
}
void ScriptedFrontEnd::Focus(int controlId) { steps_.push_back(Step{Step::Kind::Focus, controlId, {}}); }
void ScriptedFrontEnd::PressMnemonic(char key) { steps_.push_back(Step{Step::Kind::Mnemonic, 0, std::string(1, key)}); }
void ScriptedFrontEnd::PressTab() { steps_.push_back(Step{Step::Kind::Tab, 0, {}}); }
void ScriptedFrontEnd::PressShiftTab() { steps_.push_back(Step{Step::Kind::ShiftTab, 0, {}}); }
void ScriptedFrontEnd::PressArrow(bool backwards) {
    steps_.push_back(Step{backwards ? Step::Kind::ArrowBack : Step::Kind::ArrowOn, 0, {}});
}
void ScriptedFrontEnd::PressEnter() { steps_.push_back(Step{Step::Kind::Enter, 0, {}}); }
void ScriptedFrontEnd::PressEscape() { steps_.push_back(Step{Step::Kind::Escape, 0, {}}); }
// The template's id takes the place of the control's id. The step is a check, made at the next
// wait for input, and sends no input itself.
void ScriptedFrontEnd::InDialog(int templateId) { steps_.push_back(Step{Step::Kind::InDialog, templateId, {}}); }

void ScriptedFrontEnd::AnswerMessageBox(int answer) { steps_.push_back(Step{Step::Kind::Answer, answer, {}}); }
void ScriptedFrontEnd::PickFolder(std::string path) { steps_.push_back(Step{Step::Kind::PickFolder, 0, std::move(path)}); }
void ScriptedFrontEnd::CancelBrowser() { steps_.push_back(Step{Step::Kind::CancelBrowser, 0, {}}); }
void ScriptedFrontEnd::PickItemWithoutPath(DWORD lastError) {
    // The error code travels in the control id's field and is cast back to DWORD in
    // BrowseForFolder.
    steps_.push_back(Step{Step::Kind::NoPath, static_cast<int>(lastError), {}});
}

HWND ScriptedFrontEnd::ParentWindow() {
    // Created on first use, and again if the earlier window has been destroyed, so a handle from a
    // previous call may be out of date.
    if (parentWindow_ == nullptr || !IsWindow(parentWindow_))
        parentWindow_ = CreateWindowExA(0, "TalwinScriptedParent", "Scripted parent window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        0, 0, 80, 24, nullptr, nullptr, nullptr, nullptr);
    return parentWindow_;
}

// Takes an answer from the queue if the front step is one and names a button of this box. In every
// other case the failure is reported and the default answer stands, so the library can carry on.
int ScriptedFrontEnd::ShowMessageBox(const MessageBoxRequest& request) {
    int answer = DefaultMessageBoxAnswer(request.flags);
    if (steps_.empty()) {
        Fail("unscripted " + Describe(request) + "; answered with its default button");
    } else if (steps_.front().kind != Step::Kind::Answer) {
        // The step stays in the queue, since it may belong to the dialog that waits next.
        Fail(Describe(request) + " met the scripted step " + scripted::DescribeStep(steps_.front()) +
             "; answered with its default button");
    } else if (!IsButtonOf(request.flags, steps_.front().controlId)) {
        Fail("scripted answer " + std::to_string(steps_.front().controlId) + " is no button of " +
             Describe(request) + "; answered with its default button");
        // This step was meant for a message box, so it is used up even though its answer does not
        // fit.
        steps_.pop_front();
    } else {
        answer = steps_.front().controlId;
        steps_.pop_front();
    }
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::MessageBox;
    entry.owner = request.owner;
    entry.text = request.text;
    entry.caption = request.caption;
    entry.flags = request.flags;
    entry.answer = answer;
    // Copied here first, because the next line moves the entry away.
    messageBoxes_.push_back(entry);
    Record(std::move(entry));
    return answer;
}

// The answer keeps its initial state when the queue is empty, when the front step is of another
// kind and for CancelBrowser; only PickFolder and NoPath fill it in. A step of another kind is
// left in the queue.
FolderBrowserAnswer ScriptedFrontEnd::BrowseForFolder(const FolderBrowserRequest& request) {
    FolderBrowserAnswer answer;
    std::string what = "folder browser \"" + request.title + "\"";
    if (steps_.empty()) {
        Fail("unscripted " + what + "; cancelled");
    } else if (!IsBrowserAnswer(steps_.front().kind)) {
        Fail(what + " met the scripted step " + scripted::DescribeStep(steps_.front()) + "; cancelled");
    } else {
        // A copy, because pop_front destroys the element that front() refers to.
        Step step = steps_.front();
        steps_.pop_front();
        if (step.kind == Step::Kind::PickFolder) {
            answer.kind = FolderBrowserAnswer::Kind::Folder;
            answer.path = step.text;
        } else if (step.kind == Step::Kind::NoPath) {
            answer.kind = FolderBrowserAnswer::Kind::NoPath;
            answer.lastError = static_cast<DWORD>(step.controlId);
        }
    }
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::FolderBrowser;
    entry.owner = request.owner;
    entry.text = request.title;
    entry.flags = request.flags;
    // The entry has no fields of its own for a browser's result: the caption holds the chosen
    // path, the cursor id the kind of answer, and the answer the last error.
    entry.caption = answer.path;
    entry.cursorId = static_cast<int>(answer.kind);
    entry.answer = static_cast<INT_PTR>(answer.lastError);
    Record(std::move(entry));
    return answer;
}

void ScriptedFrontEnd::CursorChanged(int cursorId) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::Cursor;
    entry.cursorId = cursorId;
    Record(std::move(entry));
}

void ScriptedFrontEnd::DialogOpened(HWND dialog) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::DialogOpened;
    entry.owner = dialog;
    entry.text = scripted::DialogTitle(dialog);
    // The cursor id field carries the template's id in dialog entries, here and in DialogEnded.
    entry.cursorId = scripted::DialogTemplateId(dialog);
    Record(std::move(entry));
}

void ScriptedFrontEnd::DialogEnded(HWND dialog, INT_PTR result) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::DialogEnded;
    entry.owner = dialog;
    entry.text = scripted::DialogTitle(dialog);
    entry.cursorId = scripted::DialogTemplateId(dialog);
    entry.answer = result;
    Record(std::move(entry));
}

void ScriptedFrontEnd::ShowHelp(const HelpRequest& request) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::Help;
    entry.owner = request.window;
    entry.text = request.file;
    // For help, the flags hold the command and the answer holds the request's data.
    entry.flags = request.command;
    entry.answer = static_cast<INT_PTR>(request.data);
    Record(std::move(entry));
}

void ScriptedFrontEnd::Ctl3dCalled(std::string_view call) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::Ctl3d;
    entry.text = std::string(call);
    Record(std::move(entry));
}

// Carries out one input step for the waiting dialog and returns true, or returns false once the
// queue is empty. Checks and misplaced answers are used up on the way: with InDialog(101) and
// Click(1) queued, a single call checks the template's id and then clicks.
bool ScriptedFrontEnd::WaitForInput(HWND dialog) {
    while (true) {
        if (steps_.empty()) {
            Fail(scripted::DescribeWait(dialog) + " waits for input nobody scripted; ended with IDCANCEL");
            return false;
        }
        Step step = steps_.front();
        // Removed before it is performed, so that a message box or dialog opened by the step finds
        // the following step at the front.
        steps_.pop_front();
        if (step.kind == Step::Kind::InDialog) {
            int met = scripted::DialogTemplateId(dialog);
            // A mismatch is only reported; the steps that follow still act on the dialog that is
            // waiting.
            if (met != step.controlId)
                Fail("the script expected dialog " + std::to_string(step.controlId) + ", but " +
                     scripted::DescribeWait(dialog) + " waits for input");
            continue;
        }
        if (step.kind == Step::Kind::Answer || IsBrowserAnswer(step.kind)) {
            // Unlike the two question methods, which leave a foreign step queued, this drops it:
            // left at the front, it would keep every later input step from being reached.
            Fail("the scripted " + scripted::DescribeStep(step) + " met " + scripted::DescribeWait(dialog) +
                 ", which waits for input; the step is dropped");
            continue;
        }
        std::string failure = scripted::PerformStep(dialog, step);
        // A step that fails still counts as done, so the next wait goes on with the step after it.
        if (!failure.empty()) Fail(failure);
        return true;
    }
}

void ScriptedFrontEnd::Record(TranscriptEntry entry) { transcript_.push_back(std::move(entry)); }

void ScriptedFrontEnd::Fail(std::string what) {
    // Stored before the handler runs, so the failure is kept even if the handler throws. Such an
    // exception leaves the calling method at once, except in the destructor, which swallows it.
    failures_.push_back(what);
    if (onFailure_) onFailure_(failures_.back());
    else std::fprintf(stderr, "scripted front end: %s\n", failures_.back().c_str());
}

}  // namespace talwin
