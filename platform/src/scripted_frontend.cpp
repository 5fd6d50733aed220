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
    if (!answers_.empty()) {
        try {
            Fail(std::to_string(answers_.size()) + " scripted message box answer(s) left unused");
        } catch (...) {
            // A failure handler that throws must not end the process from a destructor.
        }
    }
}

void ScriptedFrontEnd::AnswerMessageBox(int answer) { answers_.push_back(answer); }

HWND ScriptedFrontEnd::ParentWindow() const {
    return const_cast<char*>(&parentWindowTag_);
}

int ScriptedFrontEnd::ShowMessageBox(const MessageBoxRequest& request) {
    int answer = DefaultMessageBoxAnswer(request.flags);
    if (answers_.empty()) {
        Fail("unscripted " + Describe(request) + "; answered with its default button");
    } else if (!IsButtonOf(request.flags, answers_.front())) {
        Fail("scripted answer " + std::to_string(answers_.front()) + " is no button of " + Describe(request) +
             "; answered with its default button");
        answers_.pop_front();
    } else {
        answer = answers_.front();
        answers_.pop_front();
    }
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::MessageBox;
    entry.owner = request.owner;
    entry.text = request.text;
    entry.caption = request.caption;
    entry.flags = request.flags;
    entry.answer = answer;
    messageBoxes_.push_back(entry);
    transcript_.push_back(std::move(entry));
    return answer;
}

void ScriptedFrontEnd::CursorChanged(int cursorId) {
    TranscriptEntry entry;
    entry.kind = TranscriptEntry::Kind::Cursor;
    entry.cursorId = cursorId;
    transcript_.push_back(std::move(entry));
}

void ScriptedFrontEnd::Fail(std::string what) {
    std::fprintf(stderr, "scripted front end: %s\n", what.c_str());
    failures_.push_back(what);
    if (onFailure_) onFailure_(failures_.back());
}

}  // namespace talwin
