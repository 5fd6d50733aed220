#include "probing_user.h"

#include "resources/resource.h"

#include <cstdio>

namespace dialogtest {
namespace {

std::string WindowText(HWND window) {
    char text[1025] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string OnOff(HWND control) { return IsWindowEnabled(control) ? "on" : "off"; }

std::string SetupState(HWND dialog) {
    const HWND database = GetDlgItem(dialog, IDC_DATABASE);
    return "state 108 name=\"" + WindowText(GetDlgItem(dialog, IDC_DSN_NAME)) + "\" description=\"" +
           WindowText(GetDlgItem(dialog, IDC_DSN_DESCRIPTION)) + "\" database=\"" + WindowText(database) +
           "\" entries=" + std::to_string(SendMessageA(database, CB_GETCOUNT, 0, 0)) +
           " ok=" + OnOff(GetDlgItem(dialog, IDOK)) + " test=" + OnOff(GetDlgItem(dialog, IDC_TEST));
}

std::string OptionsState(HWND dialog) {
    static const struct {
        int id;
        const char* name;
    } kModes[] = {{IDC_MODE_NORMAL, "normal"},
                  {IDC_MODE_ACCELERATED, "accelerated"},
                  {IDC_MODE_READ_ONLY, "readonly"},
                  {IDC_MODE_EXCLUSIVE, "exclusive"}};
    std::string modes;
    for (const auto& mode : kModes) {
        if (IsDlgButtonChecked(dialog, mode.id) != BST_CHECKED) continue;
        if (!modes.empty()) modes += ",";
        modes += mode.name;
    }
    const HWND oem = GetDlgItem(dialog, IDC_OEM_ANSI);
    const std::string oemState = !IsWindowEnabled(oem) ? (IsDlgButtonChecked(dialog, IDC_OEM_ANSI) ? "disabled,checked" : "disabled")
                                 : IsDlgButtonChecked(dialog, IDC_OEM_ANSI) == BST_CHECKED ? "on"
                                                                                          : "off";
    return "state 124 mode=" + (modes.empty() ? std::string("none") : modes) + " oem=" + oemState;
}

}  // namespace

int TemplateOf(const talwin::ScriptedFrontEnd& frontEnd, HWND dialog) {
    for (const auto& entry : frontEnd.Transcript())
        if (entry.kind == talwin::TranscriptEntry::Kind::DialogOpened && entry.owner == dialog) return entry.cursorId;
    return 0;
}

std::string DialogState(HWND dialog, int templateId) {
    switch (templateId) {
        case IDD_DSN_SETUP: return SetupState(dialog);
        case IDD_OPTIONS: return OptionsState(dialog);
        default: return "state " + std::to_string(templateId);
    }
}

bool ProbingUser::WaitForInput(HWND dialog) {
    std::string state = DialogState(dialog, TemplateOf(*this, dialog));
    auto& last = lastState_[dialog];
    if (state != last) {
        probes_.push_back({TranscriptLines(false).size(), TranscriptLines(true).size(), state});
        last = std::move(state);
    }
    return ScriptedFrontEnd::WaitForInput(dialog);
}

std::vector<std::string> ProbingUser::Lines(bool withCtl3d) const {
    const auto transcript = TranscriptLines(withCtl3d);
    std::vector<std::string> lines;
    std::size_t next = 0;
    for (const auto& probe : probes_) {
        const std::size_t position = withCtl3d ? probe.positionWithCtl3d : probe.position;
        while (next < position && next < transcript.size()) lines.push_back(transcript[next++]);
        lines.push_back(probe.line);
    }
    while (next < transcript.size()) lines.push_back(transcript[next++]);
    return lines;
}

std::string Box(const std::string& text, UINT flags, int answer, const std::string& caption) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", flags);
    return "box \"" + caption + "\" " + hex + " \"" + text + "\" -> " + std::to_string(answer);
}

std::vector<std::string> OpeningLines() {
    return {"cursor wait", "cursor arrow", std::string("dialog 108 \"") + kCaption + "\""};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace dialogtest
