/*
 * Drives a child program that shows dialogs, message boxes, folder choosers and help, sending it
 * snapshots and requests and carrying out the actions it returns. Outgoing messages go through
 * Send and incoming ones through Next, and a fault in either ends in Fail, which stops the child
 * and records one lasting failure. SendViews compares the modal stack with the snapshots already
 * sent, so that only changed dialogs travel. WaitForInput carries out one action per call, while
 * the two question methods wait for the answer bearing their own request number. Once no dialog or
 * question is left, StopWhenIdle ends the child, and this object sends nothing more.
 */
#include "graphical_frontend.h"

#include "help_message.h"
#include "view_snapshot.h"
#include "wire_text.h"

#include "../last_error_text.h"

#include <talwin/user_input.h>
#include <talwin/window_view.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <variant>

namespace talwin::graphical {
namespace {

// How long a program that failed is given to end of itself before it is killed.
constexpr std::chrono::milliseconds kStopGrace{200};

// Tries the current folder, then HOME, then the root. The error_code overload keeps a deleted
// working directory from throwing, and a relative HOME such as "work" is passed over, so what HOME
// gives is an absolute path.
std::string StartingFolder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    if (!error) return folder.string();
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    return "/";
}

// The dialog of the modal stack that `id` names, or null.
HWND DialogOf(std::uint64_t id) {
    // Compares ids instead of turning the number back into a handle, so an id that is made up or
    // out of date cannot become a window.
    for (HWND dialog : view::ModalStack())
        if (WireId(dialog) == id) return dialog;
    return nullptr;
}

}  // namespace

// `what` has to be a verb phrase that completes the sentence: "did not begin with Ready" gives
// "... the desktop front end did not begin with Ready."
std::string DesktopFailureText(const std::string& what) {
    return "The window of the dialog could not be shown: the desktop front end " + what + ".\n";
}

// Sends Hello and accepts Ready of the same protocol version as the only good first answer. Every
// other outcome falls through to the end, where the child is stopped and the way it ended is added
// to `why`.
std::unique_ptr<GraphicalFrontEnd> GraphicalFrontEnd::Start(const std::string& program,
                                                             std::chrono::milliseconds readyWithin, std::string& why) {
    auto process = DesktopProcess::Start(program, why);
    if (!process) {
        why = "could not be started: " + why;
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<GraphicalFrontEnd> frontEnd(new GraphicalFrontEnd(std::move(process)));
    auto& channel = frontEnd->channel_;
    if (channel.Send(wire::Hello{wire::kProtocolVersion, static_cast<std::int32_t>(::getpid())})) {
        auto answer = channel.Receive(readyWithin);
        if (answer && std::holds_alternative<wire::Ready>(*answer)) {
            const auto& ready = std::get<wire::Ready>(*answer);
            if (ready.version == wire::kProtocolVersion) {
                // A size with a zero in it keeps the default rectangle of 80 by 24.
                if (ready.desktopColumns > 0 && ready.desktopRows > 0)
                    frontEnd->desktop_ = RECT{0, 0, ready.desktopColumns, ready.desktopRows};
                return frontEnd;
            }
            why = "speaks version " + std::to_string(ready.version) + " of the protocol, not " +
                  std::to_string(wire::kProtocolVersion);
        } else if (answer) {
            // A message arrived, but of another type. Even a valid action is refused before Ready.
            why = "did not begin with Ready";
        } else if (!channel.Faulted()) {
            // No message and no channel fault means that the time ran out.
            why = "did not get ready within " + std::to_string(readyWithin.count()) + " ms";
        }
    }
    // Reached without a reason when Send failed or the channel broke while waiting. The test
    // relies on `why` having come in empty.
    if (why.empty()) why = channel.Fault();
    std::string ended = frontEnd->process_->Stop(kStopGrace);
    why += " (it " + ended + ")";
    return nullptr;
}

// process_ is declared before channel_ and so is initialised first, which lets the channel take
// its socket from it. Swapping the two members would read a null pointer here.
GraphicalFrontEnd::GraphicalFrontEnd(std::unique_ptr<DesktopProcess> process)
    : process_(std::move(process)), channel_(process_->Socket()) {}

GraphicalFrontEnd::~GraphicalFrontEnd() {
    // Unregisters first, so that nobody finds this object as the current front end while it is
    // being taken down.
    if (CurrentFrontEnd() == this) SetFrontEnd(nullptr);
    // Quit is a courtesy: its result is ignored, because Stop ends the child in any case.
    if (!failure_ && !finished_) channel_.Send(wire::Quit{});
    process_->Stop(std::chrono::milliseconds(1000));
}

bool GraphicalFrontEnd::Usable() { return !failure_ && !finished_ && process_->Running(); }

void GraphicalFrontEnd::StopWhenIdle() {
    // An open question counts as well as a dialog, since a message box can be up with an empty
    // modal stack.
    if (failure_ || finished_ || questions_ > 0 || !view::ModalStack().empty()) return;
    channel_.Send(wire::Quit{});
    process_->Stop(std::chrono::milliseconds(1000));
    // From here on Send refuses messages and Usable is false; this object does not start another
    // child.
    finished_ = true;
}

void GraphicalFrontEnd::Fail(const std::string& what) {
    // The first failure is kept. Later ones are often just its consequences and would hide the
    // cause.
    if (failure_) return;
    // Stop comes first because its account of how the child ended becomes part of the text, as in
    // "(it exited with status 1)".
    std::string ended = process_->Stop(kStopGrace);
    failure_ = FrontEndFailure{ERROR_DEVICE_NOT_AVAILABLE, DesktopFailureText(what + " (it " + ended + ")")};
}

bool GraphicalFrontEnd::Send(const wire::HostMessage& message) {
    if (failure_ || finished_) return false;
    if (channel_.Send(message)) return true;
    Fail(channel_.Fault());
    return false;
}

void GraphicalFrontEnd::SendViews() {
    // A cheap way out when nothing changed anywhere. viewsSent_ forces a pass for the first call
    // and after a dialog has ended, whatever the change count says.
    if (failure_ || (viewsSent_ && view::ChangeCount() == shownChanges_)) return;
    shownChanges_ = view::ChangeCount();
    viewsSent_ = true;
    for (HWND dialog : view::ModalStack()) {
        auto current = view::Dialog(dialog);
        if (!current) continue;
        wire::Dialog snapshot = Snapshot(*current);
        // A dialog not sent before gets a default entry here, which is replaced once its snapshot
        // has gone out.
        auto& shown = shown_[snapshot.handle];
        if (shown == snapshot) continue;
        if (!Send(snapshot)) return;
        // Stored after a successful send, so shown_ holds what was really handed to the channel.
        shown = std::move(snapshot);
    }
}

void GraphicalFrontEnd::SendViewsAndApplied() {
    // The views must go first: when the program hears that action 7 was applied, it already has
    // the dialogs as action 7 left them.
    SendViews();
    // Both numbers start at 0, so nothing is acknowledged before the first action. Repeated calls
    // without a new action send nothing either.
    if (failure_ || lastApplied_ == appliedSent_) return;
    if (Send(wire::Applied{lastApplied_})) appliedSent_ = lastApplied_;
}

std::optional<wire::ProgramMessage> GraphicalFrontEnd::Next() {
    while (!failure_) {
        auto message = channel_.Receive(std::chrono::milliseconds(-1));
        // With this timeout a missing message is not taken as a pause but as a fault of the
        // channel, which ends the front end.
        if (!message) {
            Fail(channel_.Fault());
            return std::nullopt;
        }
        // A frame drawn or the help closed asks nothing of the host.
        if (std::holds_alternative<wire::FirstFrame>(*message) || std::holds_alternative<wire::HelpClosed>(*message) ||
            std::holds_alternative<wire::Ready>(*message))
            continue;
        // Counted when it arrives, even when it is dropped (a box is up) or names nothing now:
        // the program waits to hear that it was seen.
        if (auto* action = std::get_if<wire::Action>(&*message)) lastApplied_ = action->sequence;
        return message;
    }
    return std::nullopt;
}

// Ids are looked up afresh for every action, as the windows may have changed since the user acted.
// Kinds that work on a control are dropped if it is gone; the key presses need just the dialog.
void GraphicalFrontEnd::Apply(const wire::Action& action) {
    // An action the program sent before it learnt that its dialog closed names nothing now.
    HWND dialog = DialogOf(action.dialog);
    if (dialog == nullptr) return;
    auto current = view::Dialog(dialog);
    if (!current) return;
    HWND control = ControlOf(*current, action.control);
    // Counts the entries as they are now, not as the program last saw them. With three entries,
    // indexes 0 to 2 pass and 3 is dropped; a control that is gone counts as 0, so no index
    // passes.
    auto entries = [&]() -> int {
        auto shown = view::Control(control);
        return shown ? static_cast<int>(shown->entries.size()) : 0;
    };
    switch (action.kind) {
    case wire::ActionKind::Focus:
        if (control != nullptr) user::Focus(control);
        break;
    case wire::ActionKind::EditText:
        if (control != nullptr) user::EditText(control, FromWireText(action.text));
        break;
    case wire::ActionKind::Click:
        if (control != nullptr) user::Click(control);
        break;
    case wire::ActionKind::Choose:
        if (control != nullptr && action.index >= 0 && action.index < entries()) user::Choose(control, action.index);
        break;
    case wire::ActionKind::ToggleItem:
        if (control != nullptr && action.index >= 0 && action.index < entries()) user::ToggleItem(control, action.index);
        break;
    case wire::ActionKind::PressEnter:
        user::PressEnter(dialog);
        break;
    case wire::ActionKind::PressEscape:
        user::PressEscape(dialog);
        break;
    case wire::ActionKind::PressMnemonic:
        if (action.key != 0) user::PressMnemonic(dialog, static_cast<char>(action.key));
        break;
    case wire::ActionKind::PressHelp:
        user::PressHelp(dialog);
        break;
    case wire::ActionKind::PressTab:
        user::PressTab(dialog, action.backwards);
        break;
    case wire::ActionKind::PressArrow:
        user::PressArrow(dialog, action.backwards);
        break;
    }
}

void GraphicalFrontEnd::DialogOpened(HWND) { SendViews(); }

void GraphicalFrontEnd::DialogEnded(HWND dialog, INT_PTR result) {
    // Forgets the snapshot, so that a later dialog that gets the same handle is sent in full.
    shown_.erase(WireId(dialog));
    // Goes out before StopWhenIdle, which may end the program.
    Send(wire::DialogClosed{WireId(dialog), static_cast<std::int64_t>(result)});
    // The dialog under it is active again.
    viewsSent_ = false;
    StopWhenIdle();
}

// Returns true after one action, even one that Apply dropped, and false once the front end has
// failed. What the action changed is sent at the start of the next wait.
bool GraphicalFrontEnd::WaitForInput(HWND) {
    try {
        SendViewsAndApplied();
        while (auto message = Next()) {
            if (auto* action = std::get_if<wire::Action>(&*message)) {
                Apply(*action);
                return true;
            }
            // An answer to a question no longer asked.
        }
        return false;
    } catch (...) {
        Fail("could not be served (out of memory)");
        return false;
    }
}

// Counts a question as up for as long as it lives, and lets the program go afterwards if
// nothing else is shown.
class GraphicalFrontEnd::Asking {
public:
    explicit Asking(GraphicalFrontEnd& frontEnd) : frontEnd_(frontEnd) { ++frontEnd_.questions_; }
    ~Asking() {
        // Must come before StopWhenIdle, which does nothing while a question is counted.
        --frontEnd_.questions_;
        frontEnd_.StopWhenIdle();
    }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

private:
    GraphicalFrontEnd& frontEnd_;
};

int GraphicalFrontEnd::ShowMessageBox(const MessageBoxRequest& request) {
    // Stands outside the try block, so the question still counts while a failure is handled and
    // the last error is set.
    Asking asking(*this);
    try {
        SendViewsAndApplied();
        // The number is shared with the folder chooser, so an answer meant for one question cannot
        // be taken for the answer to another.
        std::uint32_t id = ++lastRequest_;
        wire::MessageBoxRequest message{id, WireId(request.owner), ToWireText(request.text), ToWireText(request.caption),
                                         request.flags};
        if (Send(message)) {
            while (auto answer = Next()) {
                auto* box = std::get_if<wire::MessageBoxAnswer>(&*answer);
                // The dialogs under the box take no input: what the user did to them is dropped.
                if (box == nullptr || box->request != id) continue;
                auto buttons = MessageBoxButtons(request.flags);
                // 0 is accepted as well as the box's own buttons. It is returned like the 0 of a
                // failure, but without setting the last error.
                if (box->button == 0 || std::find(buttons.begin(), buttons.end(), box->button) != buttons.end())
                    return box->button;
                // After this Next gives nothing, so the loop ends and the failure is reported
                // below.
                Fail("answered a message box with a button it does not have");
            }
        }
    } catch (...) {
        Fail("could not be served (out of memory)");
    }
    if (failure_) SetLastErrorWithText(failure_->code, failure_->text);
    return 0;
}

FolderBrowserAnswer GraphicalFrontEnd::BrowseForFolder(const FolderBrowserRequest& request) {
    Asking asking(*this);
    try {
        SendViewsAndApplied();
        std::uint32_t id = ++lastRequest_;
        // The starting folder goes out as it is, and the chosen path comes back the same way; the
        // title passes through ToWireText.
        if (Send(wire::FolderRequest{id, WireId(request.owner), ToWireText(request.title), request.flags, StartingFolder()})) {
            while (auto answer = Next()) {
                auto* folder = std::get_if<wire::FolderAnswer>(&*answer);
                if (folder == nullptr || folder->request != id) continue;
                // Returned unchanged when no folder was chosen, which makes it equal to the result
                // after a failure.
                FolderBrowserAnswer result;
                if (folder->chosen) {
                    result.kind = FolderBrowserAnswer::Kind::Folder;
                    result.path = folder->path;
                }
                return result;
            }
        }
    } catch (...) {
        Fail("could not be served (out of memory)");
    }
    // The dialog that asked learns of the failure when it next waits for input.
    return {};
}

// Does not wait for an answer and does not count as a question, so an open help window does not
// keep the program running once the dialogs are gone.
void GraphicalFrontEnd::ShowHelp(const HelpRequest& request) {
    try {
        SendViews();
        if (request.command == HELP_QUIT) {
            Send(wire::HelpQuit{});
            return;
        }
        Send(HelpMessage(request));
    } catch (...) {
        Fail("could not be served (out of memory)");
    }
}

// Sends no acknowledgement, unlike the waits: the action that changed the cursor may still be at
// work, and its results are not all shown yet.
void GraphicalFrontEnd::CursorChanged(int cursorId) {
    try {
        // The work that follows a wait cursor sends nothing until it is done: show the dialog
        // as it now is.
        SendViews();
        Send(wire::Cursor{cursorId});
    } catch (...) {
        Fail("could not be served (out of memory)");
    }
}

}  // namespace talwin::graphical
