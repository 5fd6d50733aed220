// The scripted user's steps on dialogs, carried out through the window view and the user's
// gestures, as any front end would.
#pragma once

#include <talwin/scripted_frontend.h>

#include <string>

namespace talwin::scripted {

std::string DescribeStep(const ScriptedFrontEnd::Step& step);

int DialogTemplateId(HWND dialog);
std::string DialogTitle(HWND dialog);
// `dialog 108 "Kestrine ODBC Engine DSN Setup" (focus on control 101, edit box "Data Source Name:")`
std::string DescribeWait(HWND dialog);

// Carries out a step that acts on `dialog`; returns what went against the script, or "".
std::string PerformStep(HWND dialog, const ScriptedFrontEnd::Step& step);

}  // namespace talwin::scripted
