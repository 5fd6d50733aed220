/*
 * Carries out one step of a script on a live dialog and puts any failure into words. PerformStep
 * takes a fresh view of the dialog, sends key presses to the dialog itself and hands the other
 * steps to OnControl, which finds the control in that view and picks the gesture. Both return an
 * empty string for success and a full sentence otherwise, so a helper's result is passed up
 * unchanged. The describing functions supply the wording of those sentences, and nothing is kept
 * between steps.
 */
#include "scripted_steps.h"

#include <talwin/user_input.h>
#include <talwin/window_view.h>

#include <algorithm>
#include <optional>

namespace talwin::scripted {
namespace {

using view::ControlKind;
using view::ControlView;
using view::DialogView;
using Step = ScriptedFrontEnd::Step;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit: return "edit box";
    case ControlKind::PushButton: return "push button";
    case ControlKind::DefaultPushButton: return "default push button";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::RadioButton: return "radio button";
    case ControlKind::GroupBox: return "group box";
    case ControlKind::Static: return "label";
    case ControlKind::ComboBox: return "combo box";
    case ControlKind::ListBox: return "list box";
    case ControlKind::Other: break;
    }
    return "control";
}

// A label's text as the user reads it: no '&' of a mnemonic, no trailing blanks.
std::string Readable(const std::string& text) {
    std::string readable;
    // The character after an '&' is copied without being looked at, so "&&" gives one '&' and
    // "Sa&ve" gives "Save". An '&' that ends the text has nothing after it and is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        readable.push_back(text[i]);
    }
    while (!readable.empty() && readable.back() == ' ') readable.pop_back();
    return readable;
}

// An edit, combo or list box is named by the label beside it; for the other kinds the control's
// own text is used.
bool HasOwnText(ControlKind kind) {
    return kind != ControlKind::Edit && kind != ControlKind::ComboBox && kind != ControlKind::ListBox;
}

// The label a user reads for a box: the static text on the box's left, level with it.
std::optional<std::string> LabelOf(const DialogView& dialog, const ControlView& control) {
    const ControlView* best = nullptr;
    for (const auto& other : dialog.controls) {
        if (other.kind != ControlKind::Static) continue;
        // Two vertical ranges that overlap, with the bottoms left out: a label from 10 to 18 is
        // level with a box from 16 to 28, but not with one that begins at 18.
        bool level = other.units.top < control.units.bottom && control.units.top < other.units.bottom;
        // Two units of slack let a label run slightly into the box and still count as being on its
        // left.
        bool onTheLeft = other.units.right <= control.units.left + 2;
        // Of several labels in the row the one that reaches furthest right, so nearest to the box,
        // wins; on a tie the earlier one stays.
        if (level && onTheLeft && (best == nullptr || other.units.right > best->units.right)) best = &other;
    }
    if (best == nullptr) return std::nullopt;
    return Readable(best->text);
}

std::string DescribeControl(const DialogView& dialog, const ControlView& control) {
    std::string description = "control " + std::to_string(control.id) + ", " + KindName(control.kind);
    if (HasOwnText(control.kind)) return description + " " + Quoted(Readable(control.text));
    if (auto label = LabelOf(dialog, control)) return description + " " + Quoted(*label);
    return description;
}

std::string DescribeDialog(const DialogView& dialog) {
    return "dialog " + std::to_string(dialog.templateId) + " " + Quoted(dialog.title);
}

// The result points into the view's own list, so it must not be used after `dialog` is gone. Of
// controls that share an id the first is found; null means there is none.
const ControlView* FindControl(const DialogView& dialog, int id) {
    auto found = std::find_if(dialog.controls.begin(), dialog.controls.end(), [id](const ControlView& c) { return c.id == id; });
    return found != dialog.controls.end() ? &*found : nullptr;
}

// Why a gesture on a control did nothing.
std::string Refused(const DialogView& dialog, const ControlView& control, const Step& step) {
    // Only the first reason that holds is given: a control both hidden and disabled is reported as
    // hidden. The flags come from the view taken before the gesture. The last text is left for a
    // control that looked usable and still did not respond.
    std::string why = !control.visible ? "hidden" : !control.enabled ? "disabled" : !dialog.enabled ? "in a dialog that takes no input"
                                                                                               : "not a control this step acts on";
    return "the scripted " + DescribeStep(step) + " did nothing: " + DescribeControl(dialog, control) + " of " +
           DescribeDialog(dialog) + " is " + why;
}

std::optional<int> EntryIndex(const ControlView& control, const Step& step) {
    // ChooseIndex carries its number as text, which has to begin with a number because std::stoi
    // throws otherwise. With three entries, 0 to 2 are accepted and 3 counts as not found.
    if (step.kind == Step::Kind::ChooseIndex) {
        int index = std::stoi(step.text);
        if (index < 0 || index >= static_cast<int>(control.entries.size())) return std::nullopt;
        return index;
    }
    // The whole entry has to match, case included; of equal entries the first is taken.
    auto found = std::find(control.entries.begin(), control.entries.end(), step.text);
    if (found == control.entries.end()) return std::nullopt;
    return static_cast<int>(found - control.entries.begin());
}

std::string ChooseEntry(const DialogView& dialog, const ControlView& control, const Step& step) {
    if (control.kind != ControlKind::ComboBox && control.kind != ControlKind::ListBox) return Refused(dialog, control, step);
    auto index = EntryIndex(control, step);
    // A missing entry gets a message of its own, because Refused would put the blame on the
    // control.
    if (!index)
        return "the scripted " + DescribeStep(step) + " found no such entry in " + DescribeControl(dialog, control) +
               " of " + DescribeDialog(dialog);
    bool done = control.kind == ControlKind::ComboBox ? user::Choose(control.handle, *index)
                                                      : user::ToggleItem(control.handle, *index);
    return done ? std::string() : Refused(dialog, control, step);
}

// Tab until the control has the focus, or until the focus is back where it started.
std::string TabOnto(const DialogView& dialog, const ControlView& control, const Step& step) {
    // Checked first so that the message can give the real reason; the loop below could only say
    // that Tab never got there.
    if (!control.visible || !control.enabled || !dialog.enabled) return Refused(dialog, control, step);
    HWND start = GetFocus();
    for (size_t presses = 0; GetFocus() != control.handle; ++presses) {
        // Gives up when a press is not taken, when the focus is back at its start, or after too
        // many presses: with 5 controls, six presses are made at most. The count is what ends the
        // loop when the starting focus is not among the dialog's tab stops and so never comes
        // round again.
        if (presses > dialog.controls.size() || !user::PressTab(dialog.handle) || GetFocus() == start)
            return "the scripted " + DescribeStep(step) + " cannot reach " + DescribeControl(dialog, control) + " of " +
                   DescribeDialog(dialog) + " with Tab: it is no stop of the tab order";
    }
    return {};
}

std::string OnControl(const DialogView& dialog, const Step& step) {
    const ControlView* found = FindControl(dialog, step.controlId);
    if (found == nullptr)
        return "the scripted " + DescribeStep(step) + " names no control of " + DescribeDialog(dialog);
    const ControlView control = *found;
    bool done = false;
    switch (step.kind) {
    case Step::Kind::Type:
        // The chain stops at the first refusal: a control that is not an edit box never gets the
        // focus, and nothing is typed when the focus could not be given.
        done = control.kind == ControlKind::Edit && user::Focus(control.handle) && user::Type(control.handle, step.text);
        break;
    case Step::Kind::Clear:
        done = control.kind == ControlKind::Edit && user::Focus(control.handle) && user::EditText(control.handle, "");
        break;
    case Step::Kind::Click:
        done = user::Click(control.handle);
        break;
    case Step::Kind::Focus:
        return TabOnto(dialog, control, step);
    case Step::Kind::Choose:
    case Step::Kind::ChooseIndex:
        return ChooseEntry(dialog, control, step);
    // Kinds with no gesture here leave `done` false, so they are reported as refused and not
    // passed over in silence.
    default:
        break;
    }
    return done ? std::string() : Refused(dialog, control, step);
}

}  // namespace

// Writes a step in the form of a call for use in messages: a Choose on control 101 with the text
// Main gives Choose(101, "Main"). Quotes inside the text are not escaped.
std::string DescribeStep(const Step& step) {
    std::string id = std::to_string(step.controlId);
    switch (step.kind) {
    case Step::Kind::Type: return "Type(" + id + ", " + Quoted(step.text) + ")";
    case Step::Kind::Clear: return "Clear(" + id + ")";
    case Step::Kind::Click: return "Click(" + id + ")";
    case Step::Kind::Choose: return "Choose(" + id + ", " + Quoted(step.text) + ")";
    case Step::Kind::ChooseIndex: return "ChooseIndex(" + id + ", " + step.text + ")";
    case Step::Kind::Focus: return "Focus(" + id + ")";
    case Step::Kind::Mnemonic: return "PressMnemonic('" + step.text + "')";
    case Step::Kind::Tab: return "PressTab()";
    case Step::Kind::ShiftTab: return "PressShiftTab()";
    case Step::Kind::ArrowOn: return "PressArrow(false)";
    case Step::Kind::ArrowBack: return "PressArrow(true)";
    case Step::Kind::Enter: return "PressEnter()";
    case Step::Kind::Escape: return "PressEscape()";
    case Step::Kind::InDialog: return "InDialog(" + id + ")";
    case Step::Kind::Answer: return "AnswerMessageBox(" + id + ")";
    case Step::Kind::PickFolder: return "PickFolder(" + Quoted(step.text) + ")";
    case Step::Kind::CancelBrowser: return "CancelBrowser()";
    case Step::Kind::NoPath: return "PickItemWithoutPath(" + id + ")";
    }
    return "step";
}

// Looks at the dialog afresh on each call; a dialog that has no view gives 0.
int DialogTemplateId(HWND dialog) {
    auto view = view::Dialog(dialog);
    return view ? view->templateId : 0;
}

std::string DialogTitle(HWND dialog) {
    auto view = view::Dialog(dialog);
    return view ? view->title : std::string();
}

std::string DescribeWait(HWND dialog) {
    auto view = view::Dialog(dialog);
    if (!view) return "a dialog that is gone";
    // Stays as it is when the view's focus matches none of the dialog's controls.
    std::string focus = "no control has the focus";
    for (const auto& control : view->controls)
        if (control.handle == view->focus) focus = "focus on " + DescribeControl(*view, control);
    return DescribeDialog(*view) + " (" + focus + ")";
}

std::string PerformStep(HWND dialog, const Step& step) {
    // The view is taken before the gesture, so a message describes the dialog as the step met it,
    // whatever the gesture changed.
    auto view = view::Dialog(dialog);
    if (!view) return "the scripted " + DescribeStep(step) + " met a dialog that is gone";
    bool done = true;
    switch (step.kind) {
    // Only the first byte of the text is the key; an empty text is passed on as '\0'.
    case Step::Kind::Mnemonic: done = user::PressMnemonic(dialog, step.text.empty() ? '\0' : step.text[0]); break;
    case Step::Kind::Tab: done = user::PressTab(dialog); break;
    case Step::Kind::ShiftTab: done = user::PressTab(dialog, true); break;
    case Step::Kind::ArrowOn: done = user::PressArrow(dialog, false); break;
    case Step::Kind::ArrowBack: done = user::PressArrow(dialog, true); break;
    case Step::Kind::Enter: done = user::PressEnter(dialog); break;
    case Step::Kind::Escape: done = user::PressEscape(dialog); break;
    default: return OnControl(*view, step);
    }
    return done ? std::string() : "the scripted " + DescribeStep(step) + " did nothing in " + DescribeDialog(*view);
}

}  // namespace talwin::scripted
