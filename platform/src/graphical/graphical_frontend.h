// The graphical front end: the dialogs of the window manager, message boxes, the folder chooser
// and help shown by the desktop program (talsetup-desktop), a process of its own spoken to over
// a socket pair, so that no toolkit is ever loaded into the host. What the user would see goes
// out as the window view; what the user does comes back and is carried out through the window
// manager's user-input calls. The modal loop and every dialog rule stay here.
//
// The program runs while something is shown: once the last dialog or box of the process has
// ended it is told to quit and reaped, and the next dialog starts a new one. When the program
// ends, fails or sends what is not ours, the front end has failed for good:
// its dialogs end as ones that could not be shown, its boxes are not shown, and the program is
// stopped and reaped.
#pragma once

#include "desktop_process.h"
#include "wire.h"
#include "wire_channel.h"

#include <talwin/frontend.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#pragma GCC visibility push(hidden)

namespace talwin::graphical {

class GraphicalFrontEnd final : public FrontEnd {
public:
    // Starts `program` and waits up to `readyWithin` for it to say it can show windows. Null,
    // with `why` saying what happened, when it does not.
    static std::unique_ptr<GraphicalFrontEnd> Start(const std::string& program, std::chrono::milliseconds readyWithin,
                                                    std::string& why);
    ~GraphicalFrontEnd() override;
    GraphicalFrontEnd(const GraphicalFrontEnd&) = delete;
    GraphicalFrontEnd& operator=(const GraphicalFrontEnd&) = delete;

    int ShowMessageBox(const MessageBoxRequest& request) override;
    void CursorChanged(int cursorId) override;
    void DialogOpened(HWND dialog) override;
    void DialogEnded(HWND dialog, INT_PTR result) override;
    bool WaitForInput(HWND dialog) override;
    std::optional<FrontEndFailure> Failure() const override { return failure_; }
    FolderBrowserAnswer BrowseForFolder(const FolderBrowserRequest& request) override;
    void ShowHelp(const HelpRequest& request) override;
    RECT DesktopRect() const override { return desktop_; }
    // The window shows each label where it stands, and the templates put their labels last.
    LabelMnemonics LabelMnemonicRule() const override { return LabelMnemonics::ControlBeside; }

    // False once it has failed, its program has ended or it has been let go when idle.
    bool Usable();
    pid_t ProgramId() const { return process_ ? process_->Id() : -1; }

private:
    class Asking;

    explicit GraphicalFrontEnd(std::unique_ptr<DesktopProcess> process);

    bool Send(const wire::HostMessage& message);
    // Sends every dialog of the modal stack whose view changed since it was last sent.
    void SendViews();
    // SendViews, then tells the program how far its actions have been carried out: before the
    // host waits for the user or asks a question, when what the last action did is all shown.
    void SendViewsAndApplied();
    // The next message of the program that matters here (acknowledgements are noted on the
    // way), or nullopt once the front end has failed.
    std::optional<wire::ProgramMessage> Next();
    void Apply(const wire::Action& action);
    // The program failed as `what` says: nothing more is shown, and the program is stopped.
    void Fail(const std::string& what);
    // Lets the program go when nothing is shown any more.
    void StopWhenIdle();

    std::unique_ptr<DesktopProcess> process_;
    WireChannel channel_;
    std::optional<FrontEndFailure> failure_;
    RECT desktop_{0, 0, 80, 24};
    std::map<std::uint64_t, wire::Dialog> shown_;
    std::uint64_t shownChanges_ = 0;
    bool viewsSent_ = false;
    std::uint32_t lastRequest_ = 0;
    std::uint32_t lastApplied_ = 0;   // the sequence of the last action carried out
    std::uint32_t appliedSent_ = 0;   // the last one the program was told of
    int questions_ = 0;  // message boxes and folder choosers up
    bool finished_ = false;
};

// The text a user reads when the desktop front end failed as `what` says.
std::string DesktopFailureText(const std::string& what);

}  // namespace talwin::graphical

#pragma GCC visibility pop
