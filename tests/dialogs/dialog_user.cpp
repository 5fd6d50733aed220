/*
 * Turns what a dialog shows into one line of text, and keeps that line together with the view it
 * came from. ScriptedFrontEnd calls in through WaitForInput and DialogEnded; each notes the state
 * first and then hands over to the base class. States and Views later filter the same list by
 * template, so their results match index for index.
 */
#include "dialog_user.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace createtest {
namespace {

using talwin::view::ControlView;
using talwin::view::DialogView;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The pointer leads into the view's own list and is valid only while that view lives and its
// controls are unchanged. Null means no control has this id.
const ControlView* Find(const DialogView& dialog, int id) {
    auto found = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                              [id](const ControlView& c) { return c.id == id; });
    return found != dialog.controls.end() ? &*found : nullptr;
}

std::string Text(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr ? Quoted(control->text) : "(none)";
}

// A missing control reads "off", the same as a disabled one.
std::string OnOff(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr && control->enabled ? "on" : "off";
}

// Only BST_CHECKED gives "1"; an indeterminate or missing box gives "0".
std::string Checked(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr && control->check == BST_CHECKED ? "1" : "0";
}

// Two entries a and b give ["a", "b"]; an empty list and a missing control both give [].
std::string Entries(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    std::string list = "[";
    if (control != nullptr)
        for (size_t i = 0; i < control->entries.size(); ++i) list += (i ? ", " : "") + Quoted(control->entries[i]);
    return list + "]";
}

// Holds item indexes, not texts, so the first and third items selected give [0, 2].
std::string Selected(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    std::string list = "[";
    if (control != nullptr)
        for (size_t i = 0; i < control->selectedItems.size(); ++i)
            list += (i ? ", " : "") + std::to_string(control->selectedItems[i]);
    return list + "]";
}

std::string Selection(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr ? std::to_string(control->currentSelection) : "(none)";
}

}  // namespace

DialogUser::DialogUser() {
    OnFailure([](const std::string& what) { ADD_FAILURE() << "scripted front end: " << what; });
}

void DialogUser::Note(HWND dialog) {
    // A window that yields no view is skipped, so no empty state gets into the list.
    if (auto view = talwin::view::Dialog(dialog)) states_.emplace_back(StateLine(*view), *view);
}

bool DialogUser::WaitForInput(HWND dialog) {
    Note(dialog);
    return ScriptedFrontEnd::WaitForInput(dialog);
}

void DialogUser::DialogEnded(HWND dialog, INT_PTR result) {
    // The state is read before the base class handles the end, which makes it the last one noted
    // for the dialog.
    Note(dialog);
    ScriptedFrontEnd::DialogEnded(dialog, result);
}

std::vector<std::string> DialogUser::States(int templateId) const {
    std::vector<std::string> lines;
    for (const auto& [line, view] : states_)
        if (view.templateId == templateId) lines.push_back(line);
    return lines;
}

std::vector<DialogView> DialogUser::Views(int templateId) const {
    std::vector<DialogView> views;
    for (const auto& [line, view] : states_)
        if (view.templateId == templateId) views.push_back(view);
    return views;
}

std::string StateLine(const DialogView& dialog) {
    // Tests compare these strings literally, so a change of wording or order here must be made in
    // their expected lines too.
    switch (dialog.templateId) {
    case 113:
        return "name " + Text(dialog, 114) + " integrity " + Checked(dialog, 115) + " bound " + Checked(dialog, 116) +
               " policy " + Selection(dialog, 1046) + " dictionary " + Text(dialog, 117) + " list " +
               Entries(dialog, 118) + " selected " + Selected(dialog, 118) + " OK " + OnOff(dialog, IDOK) +
               " Delete " + OnOff(dialog, 121);
    case 131:
        return "location " + Text(dialog, 132) + " OK " + OnOff(dialog, IDOK);
    default:
        return Quoted(dialog.title);
    }
}

}  // namespace createtest
