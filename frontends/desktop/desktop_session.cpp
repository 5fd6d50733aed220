#include "desktop_session.h"

#include "folder_chooser.h"
#include "message_box.h"
#include "screen_fit.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace desktop {

namespace wire = talwin::wire;

namespace {

constexpr int kWaitCursor = 32514;
constexpr int kAppStartingCursor = 32650;

}  // namespace

// The callbacks capture this, so the session must stay at one address for as long as they can be
// called.
DesktopSession::DesktopSession(int socket, BaseUnits base)
    : base_(base),
      channel_(socket, [this](const wire::HostMessage& message) { Received(message); },
               [this](const std::string& fault) { Ended(fault); }),
      help_([this] {
          if (running_) channel_.Send(wire::HelpClosed{});
      }) {}

// A session stopped before this call never enters the loop, and its status is returned at once.
int DesktopSession::Run() {
    if (running_) gtk_main();
    return status_;
}

// The first stop settles the exit status; later ones change nothing. The level is tested because
// gtk_main_quit needs a running loop, and a stop can come before Run.
void DesktopSession::Stop(int status) {
    if (!running_) return;
    running_ = false;
    status_ = status;
    if (gtk_main_level() > 0) gtk_main_quit();
}

void DesktopSession::Ended(const std::string& fault) {
    if (fault.empty()) {
        Stop(0);
    } else {
        Fail(fault);
    }
}

void DesktopSession::Fail(const std::string& fault) {
    std::fprintf(stderr, "talsetup-desktop: %s\n", fault.c_str());
    Stop(2);
}

void DesktopSession::Received(const wire::HostMessage& message) {
    if (!running_) return;
    // Nothing but a greeting comes first.
    if (!greeted_ && !std::holds_alternative<wire::Hello>(message)) {
        Fail("the host spoke before it said hello");
        return;
    }
    // The overload is chosen at compile time from the message's type, so a new kind of HostMessage
    // needs an On of its own.
    std::visit([this](const auto& m) { On(m); }, message);
}

void DesktopSession::On(const wire::Hello& hello) {
    if (greeted_) {
        Fail("the host said hello twice");
        return;
    }
    if (hello.version != wire::kProtocolVersion) {
        Fail("the host speaks version " + std::to_string(hello.version) + " of the protocol, this program " +
             std::to_string(wire::kProtocolVersion));
        return;
    }
    greeted_ = true;
    hostProcess_ = hello.hostProcess;
    GdkDisplay* display = gdk_display_get_default();
    host_ = FindHostWindow(display, hostProcess_);
    // Used when GDK reports no monitor. With base units of 8 by 16 it gives 128 columns and 48
    // rows; part cells are dropped.
    GdkRectangle area{0, 0, 1024, 768};
    if (GdkMonitor* monitor = gdk_display_get_primary_monitor(display) ? gdk_display_get_primary_monitor(display)
                                                                       : gdk_display_get_monitor(display, 0))
        gdk_monitor_get_workarea(monitor, &area);
    wire::Ready ready;
    ready.desktopColumns = std::max(1, area.width / base_.x);
    ready.desktopRows = std::max(1, area.height / base_.y);
    channel_.Send(ready);
}

void DesktopSession::Place(DialogWindow& window) {
    GtkWindow* gtkWindow = window.Window();
    const DialogModel& model = window.Model();
    auto owner = dialogs_.find(model.owner);
    if (model.owner != 0 && owner != dialogs_.end()) {
        // Where the window manager put it over its owner, in the owner's pixels.
        DialogWindow& ownerWindow = *owner->second;
        // Its parent for every compositor, so that it opens over it and stays with it.
        gtk_window_set_transient_for(gtkWindow, ownerWindow.Window());
        gtk_window_set_destroy_with_parent(gtkWindow, TRUE);
        if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(gtkWindow)))) {
            // A Wayland client cannot say where its windows go; the compositor places a child
            // over its parent.
            gtk_window_set_position(gtkWindow, GTK_WIN_POS_CENTER_ON_PARENT);
            return;
        }
        int x = 0, y = 0;
        gtk_window_get_position(ownerWindow.Window(), &x, &y);
        const DialogModel& ownerModel = ownerWindow.Model();
        gtk_window_move(gtkWindow, x + (model.cells.left - ownerModel.cells.left) * base_.x,
                        y + (model.cells.top - ownerModel.cells.top) * base_.y);
        return;
    }
    if (host_.found) {
        int width = window.ClientWidth(), height = window.ClientHeight();
        gtk_window_move(gtkWindow, host_.frame.x + std::max(0, (host_.frame.width - width) / 2),
                        host_.frame.y + std::max(0, (host_.frame.height - height) / 2));
        return;
    }
    gtk_window_set_position(gtkWindow, GTK_WIN_POS_CENTER);
}

void DesktopSession::On(const wire::Dialog& dialog) {
    if (dialog.handle == 0) {
        Fail("a dialog without a handle");
        return;
    }
    auto known = dialogs_.find(dialog.handle);
    if (known != dialogs_.end()) {
        known->second->Update(dialog);
        return;
    }
    auto window = std::make_unique<DialogWindow>(dialog, base_, [this](wire::Action action) -> std::uint32_t {
        if (!running_ || !channel_.Open()) return 0;
        action.sequence = ++lastAction_;
        channel_.Send(action);
        return action.sequence;
    });
    DialogWindow& shown = *window;
    dialogs_.emplace(dialog.handle, std::move(window));
    stack_.push_back(dialog.handle);
    Place(shown);
    KeepWholeOnScreen(shown.Window());
    shown.SetBusy(busy_);
    std::uint64_t handle = dialog.handle;
    shown.OnFirstFrame([this, handle] {
        if (running_) channel_.Send(wire::FirstFrame{handle});
    });
    gtk_widget_realize(GTK_WIDGET(shown.Window()));
    if (dialog.owner == 0 || dialogs_.find(dialog.owner) == dialogs_.end()) KeepAbove(shown.Window(), host_);
    gtk_window_set_keep_above(shown.Window(), host_.found ? FALSE : TRUE);
    gtk_widget_show(GTK_WIDGET(shown.Window()));
    gtk_window_present(shown.Window());
}

void DesktopSession::On(const wire::DialogClosed& closed) {
    // A dialog the program never showed has nothing to close.
    dialogs_.erase(closed.handle);
    // The handle is removed wherever it stands, as dialogs may close in any order. ParentFor looks
    // up the top handle with at(), which throws if stack_ names a dialog that has left the map.
    stack_.erase(std::remove(stack_.begin(), stack_.end(), closed.handle), stack_.end());
}

GtkWindow* DesktopSession::ParentFor(std::uint64_t owner) const {
    auto found = dialogs_.find(owner);
    if (owner != 0 && found != dialogs_.end()) return found->second->Window();
    if (!stack_.empty()) return dialogs_.at(stack_.back())->Window();
    return nullptr;
}

void DesktopSession::On(const wire::MessageBoxRequest& request) {
    std::uint32_t id = request.request;
    ShowMessageBox(ParentFor(request.owner), request.text, request.caption, request.flags, [this, id](int button) {
        if (running_) channel_.Send(wire::MessageBoxAnswer{id, button});
    });
}

void DesktopSession::On(const wire::FolderRequest& request) {
    std::uint32_t id = request.request;
    ShowFolderChooser(ParentFor(request.owner), request.title, request.startFolder, [this, id](std::optional<std::string> folder) {
        if (!running_) return;
        wire::FolderAnswer answer;
        answer.request = id;
        // An empty result is answered too, with chosen false, so the host gets a reply to its
        // request either way.
        answer.chosen = folder.has_value();
        if (folder) answer.path = std::move(*folder);
        channel_.Send(answer);
    });
}

void DesktopSession::On(const wire::HelpTopic& topic) {
    help_.Show(ParentFor(topic.window), topic.title, topic.text, topic.keys);
}

void DesktopSession::On(const wire::HelpQuit&) { help_.Close(); }

void DesktopSession::On(const wire::Cursor& cursor) {
    busy_ = cursor.cursorId == kWaitCursor || cursor.cursorId == kAppStartingCursor;
    for (auto& [handle, window] : dialogs_) window->SetBusy(busy_);
}

void DesktopSession::On(const wire::Quit&) { Stop(0); }

void DesktopSession::On(const wire::Applied& applied) {
    // Every window: keys held in a dialog that is now covered go on to the one over it.
    for (auto& [handle, window] : dialogs_) window->Applied(applied.action);
}

}  // namespace desktop
