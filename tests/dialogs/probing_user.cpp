/*
 * Records what a dialog shows when it waits for input and once more as it ends, then turns the
 * records into lines of text for tests to compare. The state functions build one line per dialog
 * through small control readers that tolerate a missing control. Lines weaves those states into
 * the transcript by the positions noted at each wait, while States and Views return the notes of
 * one template unmerged. The expected-line builders at the end must spell a line exactly as the
 * state functions do.
 */
#include "probing_user.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace dialogtest {
namespace {

using talwin::view::ControlView;
using talwin::view::DialogView;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The pointer leads into the view's own controls, so it holds only while that view lives
// unchanged. Of several controls with one id the first counts.
const ControlView* Find(const DialogView& dialog, int id) {
    auto found = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                              [id](const ControlView& c) { return c.id == id; });
    return found != dialog.controls.end() ? &*found : nullptr;
}

}  // namespace

const ControlView& ControlById(const DialogView& dialog, int id) {
    if (const ControlView* control = Find(dialog, id)) return *control;
    // ADD_FAILURE does not stop the test, so a reference must still be returned; the static object
    // outlives the call, where a local one would dangle.
    ADD_FAILURE() << "the dialog \"" << dialog.title << "\" has no control " << id;
    static const ControlView missing = [] {
        ControlView control;
        control.id = -2;
        return control;
    }();
    return missing;
}

namespace {

// An absent control and an empty one look the same here; Text keeps them apart.
std::string TextOf(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr ? control->text : "";
}

// The text quoted, or "(none)" where the dialog has no such control.
std::string Text(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr ? Quoted(control->text) : "(none)";
}

bool Enabled(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr && control->enabled;
}

std::string OnOff(const DialogView& dialog, int id) { return Enabled(dialog, id) ? "on" : "off"; }

UINT CheckOf(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr ? control->check : BST_UNCHECKED;
}

std::string Checked(const DialogView& dialog, int id) { return CheckOf(dialog, id) == BST_CHECKED ? "1" : "0"; }

std::string Entries(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    std::string list = "[";
    if (control != nullptr)
        for (size_t i = 0; i < control->entries.size(); ++i) list += (i ? ", " : "") + Quoted(control->entries[i]);
    return list + "]";
}

std::size_t EntryCount(const DialogView& dialog, int id) {
    const ControlView* control = Find(dialog, id);
    return control != nullptr ? control->entries.size() : 0;
}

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

// OK and Test are read from their own controls, whereas SetupState takes one flag for both, so a
// match also proves that the two buttons agree.
std::string SetupDialogState(const DialogView& dialog) {
    return "state 108 name=" + Quoted(TextOf(dialog, IDC_DSN_NAME)) +
           " description=" + Quoted(TextOf(dialog, IDC_DSN_DESCRIPTION)) +
           " database=" + Quoted(TextOf(dialog, IDC_DATABASE)) +
           " entries=" + std::to_string(EntryCount(dialog, IDC_DATABASE)) + " ok=" + OnOff(dialog, IDOK) +
           " test=" + OnOff(dialog, IDC_TEST);
}

std::string OptionsDialogState(const DialogView& dialog) {
    static const struct {
        int id;
        const char* name;
    } kModes[] = {{IDC_MODE_NORMAL, "normal"},
                  {IDC_MODE_ACCELERATED, "accelerated"},
                  {IDC_MODE_READ_ONLY, "readonly"},
                  {IDC_MODE_EXCLUSIVE, "exclusive"}};
    // Checked modes are joined in table order, so two that are on together show as
    // "normal,exclusive" and neither hides the other.
    std::string modes;
    for (const auto& mode : kModes) {
        if (CheckOf(dialog, mode.id) != BST_CHECKED) continue;
        if (!modes.empty()) modes += ",";
        modes += mode.name;
    }
    const UINT oem = CheckOf(dialog, IDC_OEM_ANSI);
    // Being disabled outranks the check: a disabled box with any check gives "disabled,checked",
    // while an enabled one is "on" only when fully checked.
    const std::string oemState = !Enabled(dialog, IDC_OEM_ANSI) ? (oem != BST_UNCHECKED ? "disabled,checked" : "disabled")
                                 : oem == BST_CHECKED                 ? "on"
                                                                      : "off";
    return "state 124 mode=" + (modes.empty() ? std::string("none") : modes) + " oem=" + oemState;
}

}  // namespace

std::string TranscriptState(const DialogView& dialog) {
    switch (dialog.templateId) {
        case IDD_DSN_SETUP: return SetupDialogState(dialog);
        case IDD_OPTIONS: return OptionsDialogState(dialog);
        // Such a dialog gives the same line at every wait, so typing into dialog 113 adds no
        // second "state 113" to Lines.
        default: return "state " + std::to_string(dialog.templateId);
    }
}

std::string StateLine(const DialogView& dialog) {
    switch (dialog.templateId) {
    case IDD_CREATE_DATABASE:
        return "name " + Text(dialog, IDC_DATABASE_NAME) + " integrity " + Checked(dialog, IDC_INTEGRITY) +
               " bound " + Checked(dialog, IDC_BOUND) + " policy " + Selection(dialog, IDC_SECURITY_POLICY) +
               " dictionary " + Text(dialog, IDC_DICTIONARY) + " list " + Entries(dialog, IDC_DATA_LOCATIONS) +
               " selected " + Selected(dialog, IDC_DATA_LOCATIONS) + " OK " + OnOff(dialog, IDOK) + " Delete " +
               OnOff(dialog, IDC_DELETE_LOCATION);
    case IDD_ADD_LOCATION:
        return "location " + Text(dialog, IDC_LOCATION) + " OK " + OnOff(dialog, IDOK);
    default:
        return Quoted(dialog.title);
    }
}

bool ProbingUser::WaitForInput(HWND dialog) {
    // Counting up before the lookup makes the first wait number 1, and the count runs on across
    // all dialogs of this user. The action runs before the view is taken, so the note shows its
    // effect.
    auto action = actions_.find(++waits_);
    if (action != actions_.end()) action->second();
    // The counts say how many transcript lines precede this moment; two are kept because Ctl3d
    // lines shift the positions. The base class is called only afterwards, so the note holds the
    // dialog as it was before that call.
    if (auto view = talwin::view::Dialog(dialog))
        notes_.push_back({std::move(*view), true, TranscriptLines(false).size(), TranscriptLines(true).size()});
    return ScriptedFrontEnd::WaitForInput(dialog);
}

void ProbingUser::DialogEnded(HWND dialog, INT_PTR result) {
    // The zero positions are never read, because Lines skips notes that are not waiting.
    if (auto view = talwin::view::Dialog(dialog)) notes_.push_back({std::move(*view), false, 0, 0});
    ScriptedFrontEnd::DialogEnded(dialog, result);
}

std::vector<std::string> ProbingUser::Lines(bool withCtl3d) const {
    const auto transcript = TranscriptLines(withCtl3d);
    std::vector<std::string> lines;
    // States are remembered per window, so a dialog that was covered by another does not repeat
    // its line unless it changed. A new window starts with an empty string, which no state line
    // equals.
    std::map<HWND, std::string> lastState;
    std::size_t next = 0;
    for (const auto& note : notes_) {
        if (!note.waiting) continue;
        std::string state = TranscriptState(note.view);
        auto& last = lastState[note.view.handle];
        if (state == last) continue;
        const std::size_t position = withCtl3d ? note.positionWithCtl3d : note.position;
        while (next < position && next < transcript.size()) lines.push_back(transcript[next++]);
        lines.push_back(state);
        last = std::move(state);
    }
    while (next < transcript.size()) lines.push_back(transcript[next++]);
    return lines;
}

// Unlike Lines, this keeps repeats and counts the ending note: three waits and an end give four
// lines.
std::vector<std::string> ProbingUser::States(int templateId) const {
    std::vector<std::string> lines;
    for (const auto& note : notes_)
        if (note.view.templateId == templateId) lines.push_back(StateLine(note.view));
    return lines;
}

std::vector<DialogView> ProbingUser::Views(int templateId) const {
    std::vector<DialogView> views;
    for (const auto& note : notes_)
        if (note.view.templateId == templateId) views.push_back(note.view);
    return views;
}

std::string SetupState(const std::string& name, const std::string& description, const std::string& database,
                       int entries, bool ok) {
    const char* onOff = ok ? "on" : "off";
    return "state 108 name=\"" + name + "\" description=\"" + description + "\" database=\"" + database +
           "\" entries=" + std::to_string(entries) + " ok=" + onOff + " test=" + onOff;
}

std::string OptionsState(const std::string& mode, const std::string& oem) {
    return "state 124 mode=" + mode + " oem=" + oem;
}

std::string Box(const std::string& text, UINT flags, int answer, const std::string& caption) {
    // The longest result, 0xFFFFFFFF with its terminator, takes eleven bytes. The number is not
    // padded, so flags of 0 appear as 0x0.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", flags);
    return "box \"" + caption + "\" " + hex + " \"" + text + "\" -> " + std::to_string(answer);
}

std::string SummaryBox(const std::string& text) { return Box(text, MB_ICONINFORMATION, IDOK, "Test Connection"); }

std::string RecordBox(const std::string& record) {
    return Box("[Kestrine][ODBC Client Interface]" + record, MB_ICONERROR, IDOK, "Errors during connection");
}

// Fits only where nothing is shown between the cursor lines and the dialog; a test that expects
// boxes there spells the lines out itself.
std::vector<std::string> OpeningLines() {
    return {"cursor wait", "cursor arrow", std::string("dialog 108 \"") + kCaption + "\""};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace dialogtest
