// The notifications a dialog of the test templates heard, by their symbolic names
// ("WM_COMMAND IDC_NAME EN_CHANGE"), and a check of a whole heard sequence against an expected
// one in which some entries may be optional (present or not, where the order of the system's
// own notifications may vary).
#pragma once

#include <windows.h>

#include "../scripts/test_dialog_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wintest {

enum class ControlClass { Edit, ComboBox, ListBox, Button };

struct NamedControl {
    int id;
    const char* name;
    ControlClass kind;
};

// The controls of the test templates.
inline const NamedControl kNamedControls[] = {
    {IDOK, "IDOK", ControlClass::Button},
    {IDCANCEL, "IDCANCEL", ControlClass::Button},
    {IDC_NAME, "IDC_NAME", ControlClass::Edit},
    {IDC_KIND, "IDC_KIND", ControlClass::ComboBox},
    {IDC_FOLDERS, "IDC_FOLDERS", ControlClass::ListBox},
    {IDC_MODE_GROUP, "IDC_MODE_GROUP", ControlClass::Button},
    {IDC_FAST, "IDC_FAST", ControlClass::Button},
    {IDC_SAFE, "IDC_SAFE", ControlClass::Button},
    {IDC_VERBOSE, "IDC_VERBOSE", ControlClass::Button},
    {IDC_MANUAL, "IDC_MANUAL", ControlClass::Button},
    {IDC_OTHER, "IDC_OTHER", ControlClass::Button},
    {IDC_HELP_BUTTON, "IDC_HELP_BUTTON", ControlClass::Button},
    {IDC_HIDDEN, "IDC_HIDDEN", ControlClass::Edit},
    {IDC_SINGLE, "IDC_SINGLE", ControlClass::ListBox},
};

struct NamedCode {
    ControlClass kind;
    WORD code;
    const char* name;
};

inline const NamedCode kNamedCodes[] = {
    {ControlClass::Edit, EN_CHANGE, "EN_CHANGE"},
    {ControlClass::Edit, EN_SETFOCUS, "EN_SETFOCUS"},
    {ControlClass::Edit, EN_KILLFOCUS, "EN_KILLFOCUS"},
    {ControlClass::Edit, EN_MAXTEXT, "EN_MAXTEXT"},
    {ControlClass::ComboBox, CBN_SELCHANGE, "CBN_SELCHANGE"},
    {ControlClass::ComboBox, CBN_SETFOCUS, "CBN_SETFOCUS"},
    {ControlClass::ComboBox, CBN_KILLFOCUS, "CBN_KILLFOCUS"},
    {ControlClass::ListBox, LBN_SELCHANGE, "LBN_SELCHANGE"},
    {ControlClass::ListBox, LBN_SETFOCUS, "LBN_SETFOCUS"},
    {ControlClass::ListBox, LBN_KILLFOCUS, "LBN_KILLFOCUS"},
    {ControlClass::Button, BN_CLICKED, "BN_CLICKED"},
};

// "WM_COMMAND IDC_KIND CBN_SELCHANGE"; an id or code without a name shows as its number.
inline std::string Command(int id, WORD code) {
    std::string line = "WM_COMMAND ";
    const NamedControl* control = nullptr;
    for (const auto& named : kNamedControls)
        if (named.id == id) control = &named;
    line += control != nullptr ? control->name : std::to_string(id);
    for (const auto& named : kNamedCodes)
        if (control != nullptr && named.kind == control->kind && named.code == code) return line + " " + named.name;
    return line + " " + std::to_string(code);
}

inline std::string CommandOf(WPARAM wParam) {
    return Command(static_cast<short>(LOWORD(wParam)), HIWORD(wParam));
}

struct Expected {
    std::string line;
    bool optional = false;
};

inline Expected Optional(std::string line) { return {std::move(line), true}; }

inline std::vector<Expected> Times(const std::string& line, size_t count) {
    return std::vector<Expected>(count, Expected{line});
}

// The heard sequence is the expected one, entry by entry, with each optional entry either there
// or not.
inline ::testing::AssertionResult SequenceIs(const std::vector<std::string>& heard, const std::vector<Expected>& expected) {
    size_t at = 0;
    for (const Expected& entry : expected) {
        if (at < heard.size() && heard[at] == entry.line) {
            ++at;
            continue;
        }
        if (entry.optional) continue;
        auto failure = ::testing::AssertionFailure() << "expected \"" << entry.line << "\" at entry " << at << ", heard";
        for (const auto& line : heard) failure << "\n  " << line;
        return failure;
    }
    if (at == heard.size()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "more was heard than expected, from entry " << at << ":";
    for (const auto& line : heard) failure << "\n  " << line;
    return failure;
}

inline std::vector<Expected> Concat(std::vector<Expected> first, const std::vector<Expected>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace wintest
