// A scripted user who looks at each dialog when it waits for input, and the lines that the
// dialog tests compare. Needs only the platform layer, so that the end-to-end tests, which
// reach the library through unixODBC, use it too.
#pragma once

#include <talwin/scripted_frontend.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace dialogtest {

inline constexpr const char* kDriver = "Kestrine ODBC Engine Interface";
inline constexpr const char* kCaption = "Kestrine ODBC Engine DSN Setup";

// A scripted user who also looks at the dialog each time it waits for input: a "state" line
// goes into the transcript whenever what the user sees there has changed since the last look.
//   state 108 name="Demo" description="…" database="DEMODATA" entries=1 ok=on test=on
//   state 124 mode=normal oem=off|on|disabled
class ProbingUser : public talwin::ScriptedFrontEnd {
public:
    bool WaitForInput(HWND dialog) override;
    // The transcript's lines with the state lines in their places.
    std::vector<std::string> Lines(bool withCtl3d = false) const;

private:
    struct Probe {
        std::size_t position;         // transcript lines before it, without Ctl3d lines
        std::size_t positionWithCtl3d;
        std::string line;
    };
    std::vector<Probe> probes_;
    std::map<HWND, std::string> lastState_;
};

// The template a dialog of the transcript was made from, or 0.
int TemplateOf(const talwin::ScriptedFrontEnd& frontEnd, HWND dialog);
std::string DialogState(HWND dialog, int templateId);

// The lines of one message box as TranscriptLines writes them.
std::string Box(const std::string& text, UINT flags, int answer = IDOK, const std::string& caption = kCaption);

// The lines that every add or configure request shows before its dialog: the engine presence
// check under the wait cursor, then the dialog itself.
std::vector<std::string> OpeningLines();
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

}  // namespace dialogtest
