// The scripted front end, for tests: a queue of the user's answers and a transcript of what
// the user was shown. A message box that the script did not expect is recorded as a failure
// (with its text) and answered with its default button, so a test never hangs on it.
#pragma once

#include <talwin/frontend.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace talwin {

struct TranscriptEntry {
    enum class Kind { MessageBox, Cursor };
    Kind kind = Kind::MessageBox;
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = 0;
    int answer = 0;
    int cursorId = 0;
};

class ScriptedFrontEnd : public FrontEnd {
public:
    // Installs itself as the current front end; the destructor puts the previous one back.
    ScriptedFrontEnd();
    ~ScriptedFrontEnd() override;
    ScriptedFrontEnd(const ScriptedFrontEnd&) = delete;
    ScriptedFrontEnd& operator=(const ScriptedFrontEnd&) = delete;

    // Queues the answer to the next message box (IDYES, IDNO, IDOK…). An answer that is not a
    // button of the box it meets is a failure, and the box gets its default button instead.
    void AnswerMessageBox(int answer);

    // A top-level window of this front end, to pass as a parent window.
    HWND ParentWindow() const;

    const std::vector<TranscriptEntry>& Transcript() const { return transcript_; }
    // The message boxes of the transcript, kept as they come so that a reference into them
    // stays valid while the front end lives.
    const std::vector<TranscriptEntry>& MessageBoxes() const { return messageBoxes_; }
    // Descriptions of what went against the script: boxes without a scripted answer, answers
    // that fit no button, and (reported by the destructor) answers left unused.
    const std::vector<std::string>& Failures() const { return failures_; }
    std::size_t PendingAnswers() const { return answers_.size(); }
    // Called at once for every failure (tests route it to their framework's failure report).
    void OnFailure(std::function<void(const std::string&)> handler) { onFailure_ = std::move(handler); }

    int ShowMessageBox(const MessageBoxRequest& request) override;
    void CursorChanged(int cursorId) override;

private:
    void Fail(std::string what);

    FrontEnd* previous_ = nullptr;
    std::deque<int> answers_;
    std::vector<TranscriptEntry> transcript_;
    std::vector<TranscriptEntry> messageBoxes_;
    std::vector<std::string> failures_;
    std::function<void(const std::string&)> onFailure_;
    char parentWindowTag_ = 0;  // its address is ParentWindow(); never read through
};

}  // namespace talwin
