#include <talwin/scripted_frontend.h>

#include <algorithm>
#include <cstdio>

namespace talwin {
namespace {

std::string Describe(const MessageBoxRequest& request) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", request.flags);
    return "message box \"" + request.caption + "\" (flags " + flags + "): \"" + request.text + "\"";
}

bool IsButtonOf(UINT flags, int answer) {
    auto buttons = MessageBoxButtons(flags);
    return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

}  // namespace

ScriptedFrontEnd::ScriptedFrontEnd() : previous_(SetFrontEnd(this)) {}

ScriptedFrontEnd::~ScriptedFrontEnd() {
    SetFrontEnd(previous_);
    if (!steps_.empty()) {
        try {
            Fail(std::to_string(steps_.size()) + " scripted step(s) left unused");
        } catch (...) {
            // A failure handler that throws must not end the process from a destructor.
        }
    }
}

void ScriptedFrontEnd::AnswerMessageBox(int answer) {
    steps_.push_back(Step{Step::Kind::Answer, answer, {}});
}

HWND ScriptedFrontEnd::ParentWindow() {
    // Until the window manager exists, a tag that nothing reads through.
    if (parentWindow_ == nullptr) parentWindow_ = reinterpret_cast<HWND>(&desktop_);
    return parentWindow_;
}

int ScriptedFrontEnd::ShowMessageBox(const MessageBoxRequest& request) {
    int answer = DefaultMessageBoxAnswer(request.flags);
    if (steps_.empty() || steps_.front().kind != Step::Kind::Answer) {
        Fail("unscripted " + Describe(request) + "; answered with its default button");
    } else if (!IsButtonOf(request.flags, steps_.front().controlId)) {
        Fail("scripted answer " + std::to_string(steps_.front().controlId) + " is no button of " +
             Describe(request) + "; answered with its default button");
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
    messageBoxes_.push_back(entry);
    Record(std::move(entry));
    return answer;
}

void ScriptedFrontEnd::CursorChanged(int cursorId) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::Cursor;
    entry.cursorId = cursorId;
    Record(std::move(entry));
}

void ScriptedFrontEnd::Record(TranscriptEntry entry) { transcript_.push_back(std::move(entry)); }

void ScriptedFrontEnd::Fail(std::string what) {
    std::fprintf(stderr, "scripted front end: %s\n", what.c_str());
    failures_.push_back(what);
    if (onFailure_) onFailure_(failures_.back());
}

}  // namespace talwin

namespace talwin {

// Dialog steps are carried out by the window manager's modal loop; until it exists no dialog
// is created, so these are never reached with steps to take.
void ScriptedFrontEnd::DialogOpened(HWND) {}
void ScriptedFrontEnd::DialogEnded(HWND, INT_PTR) {}
bool ScriptedFrontEnd::WaitForInput(HWND) {
    Fail("a dialog waits for input nobody scripted");
    return false;
}
FolderBrowserAnswer ScriptedFrontEnd::BrowseForFolder(const FolderBrowserRequest&) { return {}; }
void ScriptedFrontEnd::ShowHelp(const HelpRequest&) {}
void ScriptedFrontEnd::Ctl3dCalled(std::string_view) {}

}  // namespace talwin
