// A stand-in for the desktop front-end program: the other end of the wire, without a display.
// It answers Hello, logs what the host shows it and acts as the user by a script
// (standin_script.h), so that the host side runs through real processes and sockets.
// STANDIN_SCRIPT names the script, STANDIN_LOG the file it appends its log lines to; with
// STANDIN_VERBOSE set it logs every view and close it is sent.
#include "standin_script.h"

#include <wire.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

namespace wire = talwin::wire;

// Without STANDIN_LOG the stream stays closed and the lines go nowhere.
class Log {
public:
    Log() {
        if (const char* path = std::getenv("STANDIN_LOG")) out_.open(path, std::ios::app);
    }
    // std::endl flushes each line, so a test can poll the log while this program runs, and lines
    // written before a SIGKILL are kept.
    void Line(const std::string& line) { out_ << line << std::endl; }

private:
    std::ofstream out_;
};

// The program's end of the connection. It keeps a copy of the dialogs the host has shown, which
// changes only as Receive() reads messages, so a step sees the host's state as of the last message
// read.
class Peer {
public:
    explicit Peer(int socket) : socket_(socket) {}

    // The host's next message; nullopt once the host has gone.
    std::optional<wire::HostMessage> Receive() {
        while (true) {
            // Complete frames are used up before the socket is read again, because one recv may
            // bring several frames or only part of one.
            if (auto payload = frames_.Next()) {
                auto decoded = wire::DecodeHostMessage(*payload);
                // A message that cannot be decoded is logged and then looks to the callers just
                // like a host that has gone.
                if (!decoded.message) {
                    log_.Line("malformed " + decoded.fault);
                    return std::nullopt;
                }
                Note(*decoded.message);
                return decoded.message;
            }
            if (frames_.Faulted()) return std::nullopt;
            std::uint8_t bytes[4096];
            ssize_t got = ::recv(socket_, bytes, sizeof bytes, 0);
            if (got <= 0) return std::nullopt;
            frames_.Append(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(got)));
        }
    }

    void Send(const wire::ProgramMessage& message) { SendBytes(wire::EncodeFrame(message)); }
    void SendBytes(const std::vector<std::uint8_t>& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
            // socket into an error, so the program exits with 4 instead of dying from SIGPIPE.
            ssize_t done = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (done <= 0) std::exit(4);
            sent += static_cast<std::size_t>(done);
        }
    }

    // The open dialog of template `id` that takes input.
    const wire::Dialog* ActiveDialog(int templateId) const {
        // With two matching dialogs the lower handle wins, as the map is ordered by handle. The
        // pointer leads into the map and is good until that dialog is erased.
        for (const auto& [handle, dialog] : dialogs_)
            if (dialog.templateId == templateId && dialog.enabled) return &dialog;
        return nullptr;
    }
    // Counts disabled dialogs too, so a "closed" step waits for the dialog's end and not merely
    // for it to stop taking input.
    bool Open(int templateId) const {
        for (const auto& [handle, dialog] : dialogs_)
            if (dialog.templateId == templateId) return true;
        return false;
    }
    // Kept as a handle and not a pointer, since the dialog may be erased while messages are read;
    // Current() then returns null.
    std::uint64_t currentHandle = 0;
    const wire::Dialog* Current() const {
        auto found = dialogs_.find(currentHandle);
        return found == dialogs_.end() ? nullptr : &found->second;
    }

    Log log_;

private:
    void Note(const wire::HostMessage& message) {
        if (auto* hello = std::get_if<wire::Hello>(&message)) {
            log_.Line("hello " + std::to_string(hello->hostProcess));
        } else if (auto* dialog = std::get_if<wire::Dialog>(&message)) {
            // The host sends a dialog again for each new view. Only the first one for a handle
            // logs the title; later ones replace the stored copy whole.
            if (!dialogs_.contains(dialog->handle)) log_.Line("dialog " + std::to_string(dialog->templateId) + " " + dialog->title);
            if (std::getenv("STANDIN_VERBOSE")) log_.Line("  view " + std::to_string(dialog->handle) + (dialog->enabled ? " enabled" : " disabled"));
            dialogs_[dialog->handle] = *dialog;
        } else if (auto* closed = std::get_if<wire::DialogClosed>(&message)) {
            if (std::getenv("STANDIN_VERBOSE")) log_.Line("  closed " + std::to_string(closed->handle));
            // The close message is matched by handle, so the template id must be looked up before
            // the entry is erased. Dialog 108 ending with 1 logs "closed 108 1"; an unknown handle
            // logs template 0.
            auto found = dialogs_.find(closed->handle);
            int templateId = found == dialogs_.end() ? 0 : found->second.templateId;
            log_.Line("closed " + std::to_string(templateId) + " " + std::to_string(closed->result));
            if (found != dialogs_.end()) dialogs_.erase(found);
        } else if (auto* box = std::get_if<wire::MessageBoxRequest>(&message)) {
            log_.Line("box " + box->caption + ": " + box->text);
        } else if (auto* folder = std::get_if<wire::FolderRequest>(&message)) {
            log_.Line("folder " + folder->title);
        } else if (auto* help = std::get_if<wire::HelpTopic>(&message)) {
            log_.Line("help " + help->title);
        } else if (auto* cursor = std::get_if<wire::Cursor>(&message)) {
            log_.Line("cursor " + std::to_string(cursor->cursorId));
        } else if (std::holds_alternative<wire::Quit>(message)) {
            log_.Line("quit");
        }
    }

    int socket_;
    wire::FrameReader frames_;
    std::map<std::uint64_t, wire::Dialog> dialogs_;
};

// Reads until `done` holds; false when the host went first.
template <typename Done>
bool WaitUntil(Peer& peer, Done done) {
    // The first call passes null to ask whether what is already known is enough, for instance a
    // dialog that arrived during an earlier wait. A condition on a message must return false for
    // null. Messages read by earlier waits are not offered again.
    while (!done(nullptr)) {
        auto message = peer.Receive();
        if (!message) return false;
        if (std::holds_alternative<wire::Quit>(*message)) return false;
        if (done(&*message)) return true;
    }
    return true;
}

// Returns 0 when the dialog has no control with this id.
std::uint64_t ControlHandle(const wire::Dialog& dialog, int id) {
    for (const auto& control : dialog.controls)
        if (control.id == id) return control.handle;
    return 0;
}

// Compares the whole text and returns a zero-based index, or -1 when no entry matches.
int EntryIndex(const wire::Dialog& dialog, int id, const std::string& text) {
    for (const auto& control : dialog.controls)
        if (control.id == id)
            for (std::size_t i = 0; i < control.entries.size(); ++i)
                if (control.entries[i] == text) return static_cast<int>(i);
    return -1;
}

// The descriptors open in this process, as " 0 1 2 3".
std::string OpenDescriptors() {
    std::vector<int> open;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        open.push_back(std::atoi(entry.path().filename().c_str()));
    // Directory entries come in no set order. With 0 to 3 open, the listing itself takes 4;
    // sorting puts it last, where the loop leaves it out.
    std::sort(open.begin(), open.end());
    std::string text;
    // The last one is the directory being listed.
    for (std::size_t i = 0; i + 1 < open.size(); ++i) text += " " + std::to_string(open[i]);
    return text;
}

// Messages read here are still noted and logged, so closes and the quit show up in the log after
// the script is done.
void ReadUntilTheEnd(Peer& peer) {
    while (auto message = peer.Receive())
        if (std::holds_alternative<wire::Quit>(*message)) break;
}

// The result becomes the exit status: 3 for "noready", 5 when no Hello came first, 7 when a wait
// ended early, 8 for an unknown verb. "noready" and "silent" work only as the first step; further
// down they count as unknown.
int Run(Peer& peer, const std::vector<standin::Step>& steps, const std::string& descriptors) {
    if (!steps.empty() && steps[0].verb == "noready") return 3;
    auto hello = peer.Receive();
    if (!hello || !std::holds_alternative<wire::Hello>(*hello)) return 5;
    // Hello has been read but Ready is never sent, so the host's own time limit has to end the
    // wait.
    if (!steps.empty() && steps[0].verb == "silent") {
        ReadUntilTheEnd(peer);
        return 0;
    }
    peer.Send(wire::Ready{wire::kProtocolVersion, 200, 60});
    peer.log_.Line("pid " + std::to_string(::getpid()));
    peer.log_.Line("descriptors" + descriptors);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        // Builds a message for the dialog picked by the last "dialog" step. If there is none, or
        // it has closed since, the program exits with 6.
        auto action = [&](wire::ActionKind kind, int controlId = 0) {
            const wire::Dialog* dialog = peer.Current();
            if (dialog == nullptr) std::exit(6);
            wire::Action message;
            message.kind = kind;
            message.dialog = dialog->handle;
            if (controlId != 0) message.control = ControlHandle(*dialog, controlId);
            return message;
        };
        // atoi gives 0 for an argument that is not a number; the verbs that take text ignore this
        // value.
        int number = std::atoi(step.argument.c_str());
        if (step.verb == "dialog") {
            // Naming a dialog again after one above it has closed waits until the host has enabled
            // it, so the following input is not sent too early.
            if (!WaitUntil(peer, [&](const wire::HostMessage*) { return peer.ActiveDialog(number) != nullptr; })) return 7;
            peer.currentHandle = peer.ActiveDialog(number)->handle;
            peer.Send(wire::FirstFrame{peer.currentHandle});
        } else if (step.verb == "closed") {
            if (!WaitUntil(peer, [&](const wire::HostMessage*) { return !peer.Open(number); })) return 7;
        } else if (step.verb == "edit") {
            auto message = action(wire::ActionKind::EditText, number);
            message.text = step.rest;
            peer.Send(message);
        } else if (step.verb == "choose") {
            auto message = action(wire::ActionKind::Choose, number);
            // Looked up in the entries the host last sent: "choose 109 DEMODATA" sends the
            // position of DEMODATA in control 109, or -1 if it is not listed.
            message.index = EntryIndex(*peer.Current(), number, step.rest);
            peer.Send(message);
        } else if (step.verb == "toggle") {
            auto message = action(wire::ActionKind::ToggleItem, number);
            message.index = std::atoi(step.rest.c_str());
            peer.Send(message);
        } else if (step.verb == "click") {
            peer.Send(action(wire::ActionKind::Click, number));
        } else if (step.verb == "focus") {
            peer.Send(action(wire::ActionKind::Focus, number));
        } else if (step.verb == "enter") {
            peer.Send(action(wire::ActionKind::PressEnter));
        } else if (step.verb == "escape") {
            peer.Send(action(wire::ActionKind::PressEscape));
        } else if (step.verb == "tab" || step.verb == "backtab") {
            auto message = action(wire::ActionKind::PressTab);
            message.backwards = step.verb == "backtab";
            peer.Send(message);
        } else if (step.verb == "help") {
            peer.Send(action(wire::ActionKind::PressHelp));
        } else if (step.verb == "mnemonic") {
            auto message = action(wire::ActionKind::PressMnemonic);
            message.key = static_cast<std::uint8_t>(step.argument.empty() ? 0 : step.argument[0]);
            peer.Send(message);
        } else if (step.verb == "box") {
            // Copied out inside the condition, because the message itself is gone once WaitUntil
            // returns; the answer must carry the same request number.
            std::uint32_t request = 0;
            if (!WaitUntil(peer, [&](const wire::HostMessage* message) {
                    auto* box = message ? std::get_if<wire::MessageBoxRequest>(message) : nullptr;
                    if (box) request = box->request;
                    return box != nullptr;
                }))
                return 7;
            // "box" alone leaves the box up.
            if (!step.argument.empty()) peer.Send(wire::MessageBoxAnswer{request, number});
        } else if (step.verb == "folder") {
            std::uint32_t request = 0;
            if (!WaitUntil(peer, [&](const wire::HostMessage* message) {
                    auto* folder = message ? std::get_if<wire::FolderRequest>(message) : nullptr;
                    if (folder) request = folder->request;
                    return folder != nullptr;
                }))
                return 7;
            // Unlike "box", a bare "folder" does send an answer, with the flag false and an empty
            // path.
            peer.Send(wire::FolderAnswer{request, !step.argument.empty(), step.argument});
        } else if (step.verb == "helptopic") {
            if (!WaitUntil(peer, [&](const wire::HostMessage* message) {
                    return message != nullptr && std::holds_alternative<wire::HelpTopic>(*message);
                }))
                return 7;
        } else if (step.verb == "die") {
            ::raise(SIGKILL);
        } else if (step.verb == "garbage") {
            peer.SendBytes({5, 0, 0, 0, 0x42, 1, 2, 3, 4});
            // Stays alive after the raw bytes so that the host fails on the message and not on a
            // program that has ended.
            ReadUntilTheEnd(peer);
            return 0;
        } else if (step.verb == "hold") {
            // Leaves the dialog up without input until the host quits or goes; steps after "hold"
            // are not run.
            ReadUntilTheEnd(peer);
            return 0;
        } else {
            peer.log_.Line("unknown step " + step.verb);
            return 8;
        }
    }
    // Ending right after the last step could look to the host like a front end that died, so the
    // program waits for Quit.
    ReadUntilTheEnd(peer);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int socket = talwin::wire::kProgramSocketFd;
    // The 9 skips the length of "--socket=", so "--socket=7" gives 7; the last such argument wins.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--socket=")) socket = std::atoi(argv[i] + 9);
    // A script that goes wrong ends here, not in a test that waits for ever.
    ::alarm(60);
    // What the host left open, before this program opens anything of its own.
    std::string descriptors = OpenDescriptors();
    std::vector<standin::Step> steps;
    if (const char* script = std::getenv("STANDIN_SCRIPT")) steps = standin::ReadScript(script);
    Peer peer(socket);
    int status = Run(peer, steps, descriptors);
    // Logged only when Run returns. An exit from Send or from a step without a dialog, the alarm
    // and "die" leave no "exit" line.
    peer.log_.Line("exit " + std::to_string(status));
    return status;
}
