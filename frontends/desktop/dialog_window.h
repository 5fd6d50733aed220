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

// Sends the action on and gives back the sequence number it went out with.
using ActionSink = std::function<std::uint32_t(talwin::wire::Action)>;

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
    // The host has carried out the actions up to `sequence`: keys held behind one of them go on.
    void Applied(std::uint32_t sequence);
    // Called once, when the window's first frame has been drawn and reached the display.
    void OnFirstFrame(std::function<void()> drawn) { firstFrame_ = std::move(drawn); }

    struct ControlWidget;

private:
    friend struct Signals;
    void Build();
    // Radio buttons of one template group share one GTK group (and one hidden partner, checked
    // while none of them is), so that a screen reader hears them as one group.
    void GroupRadioButtons();
    // Names and relations for a screen reader beyond what GTK gives.
    void DescribeForScreenReaders(const std::vector<GtkWidget*>& labels);
    void Sync();
    void SyncControl(ControlWidget& widget, const ControlModel& model);
    void SyncFocus();
    void ScheduleResync();
    std::uint32_t Send(talwin::wire::Action action);
    std::uint32_t SendSimple(talwin::wire::ActionKind kind, bool backwards = false, std::uint8_t key = 0);
    const ControlModel* FocusedModel() const;
    ControlWidget* ControlOf(GtkWidget* widget);
    bool SameShape(const DialogModel& model) const;
    // Keys typed after one that moves the focus wait until the host has carried out that key's
    // action and sent the view it brought, so that they reach the control the host gave the
    // focus to, as typing ahead does on the home system. Views that answer earlier actions (the
    // text typed before the key) release nothing, nor does time: only the host's word does.
    void HoldKeys(std::uint32_t until);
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
    GtkWidget* focusedCombo_ = nullptr;  // the drop-down list a screen reader was told has the focus
    std::deque<GdkEvent*> heldKeys_;
    bool holding_ = false;
    std::uint32_t holdUntil_ = 0;
};

}  // namespace desktop
