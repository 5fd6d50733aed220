// One modal dialog of the host as a GTK window: its controls placed from their dialog units,
// updated in place from each new view, every gesture of the user sent back as an action.
// Keys that move through a dialog (Tab, arrows between controls, Enter, Esc, Alt+letter, F1)
// are the host's dialog manager's: they go to the host, and the focus follows the next view.
#pragma once

#include "dialog_geometry.h"
#include "dialog_model.h"

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace desktop {

using ActionSink = std::function<void(const talwin::wire::Action&)>;

class DialogWindow {
public:
    DialogWindow(const DialogModel& model, BaseUnits base, ActionSink sink);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    Handle Id() const { return model_.handle; }
    const DialogModel& Model() const { return model_; }
    GtkWindow* Window() const { return window_; }
    // The client area's size in pixels.
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }

    // Shows what `model` shows now, changing only the widgets whose state differs.
    void Update(const DialogModel& model);
    // The watch cursor over the whole window while the host works.
    void SetBusy(bool busy);
    // Called once, when the window's first frame has been drawn and reached the display.
    void OnFirstFrame(std::function<void()> drawn) { firstFrame_ = std::move(drawn); }

    struct ControlWidget;

private:
    friend struct Signals;
    void Build();
    void Sync();
    void SyncControl(ControlWidget& widget, const ControlModel& model);
    void SyncFocus();
    void ScheduleResync();
    void Send(talwin::wire::Action action);
    void SendSimple(talwin::wire::ActionKind kind, bool backwards = false, std::uint8_t key = 0);
    const ControlModel* FocusedModel() const;
    ControlWidget* ControlOf(GtkWidget* widget);
    bool SameShape(const DialogModel& model) const;
    // Keys typed after one that moves the focus wait for the host's next view, so that they
    // reach the control the host gave the focus to, as typing ahead does on the home system.
    void HoldKeys();
    void ReleaseKeys();

    DialogModel model_;
    BaseUnits base_;
    ActionSink sink_;
    GtkWindow* window_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    std::vector<std::unique_ptr<ControlWidget>> controls_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int syncing_ = 0;
    bool busy_ = false;
    bool drawn_ = false;
    guint resync_ = 0;
    std::function<void()> firstFrame_;
    std::deque<GdkEvent*> heldKeys_;
    bool holding_ = false;
    guint holdTimeout_ = 0;
};

}  // namespace desktop
