// A scripted user who looks at each dialog when it waits for input and when it ends, and the
// lines that the dialog tests compare. Needs only the platform layer, so that the end-to-end
// tests, which reach the library through unixODBC, use it too.
#pragma once

#include <talwin/scripted_frontend.h>
#include <talwin/window_view.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace dialogtest {

inline constexpr const char* kDriver = "Kestrine ODBC Engine Interface";
inline constexpr const char* kCaption = "Kestrine ODBC Engine DSN Setup";

// A scripted user who notes what it sees of a dialog each time the dialog waits for input and
// once more when it ends. The notes are read two ways:
//  - Lines: the transcript with a "state" line wherever what the user sees of a waiting dialog
//    has changed since the last look at it:
//      state 108 name="Demo" description="…" database="DEMODATA" entries=1 ok=on test=on
//      state 124 mode=normal oem=off|on|disabled
//    (any other dialog: "state" and its template);
//  - States and Views: every note of the dialogs of one template, as a StateLine or whole.
class ProbingUser : public talwin::ScriptedFrontEnd {
public:
    bool WaitForInput(HWND dialog) override;
    void DialogEnded(HWND dialog, INT_PTR result) override;

    // The transcript's lines with the state lines in their places.
    std::vector<std::string> Lines(bool withCtl3d = false) const;
    // The states noted of the dialogs of this template, oldest first: the first is the state
    // the dialog opened in, each later one the state after one more action, the last the state
    // it ended in.
    std::vector<std::string> States(int templateId) const;
    // The same moments as whole views of the dialog.
    std::vector<talwin::view::DialogView> Views(int templateId) const;

    // Runs `action` just before a dialog waits for input for the `wait`-th time (from 1), so
    // that a test can change the world at that moment.
    void BeforeStep(int wait, std::function<void()> action) { actions_[wait] = std::move(action); }

private:
    struct Note {
        talwin::view::DialogView view;
        bool waiting;                   // noted while the dialog waited for input, not as it ended
        std::size_t position;           // transcript lines before it, without Ctl3d lines
        std::size_t positionWithCtl3d;
    };
    std::vector<Note> notes_;
    int waits_ = 0;
    std::map<int, std::function<void()>> actions_;
};

// The control of this id in a view. When the view has none the running test fails, and the
// answer is an empty control that matches no expectation.
const talwin::view::ControlView& ControlById(const talwin::view::DialogView& dialog, int id);

// A waiting dialog's "state" line of the transcript.
std::string TranscriptState(const talwin::view::DialogView& dialog);

// One line for a dialog's state. The Create Database and Add dialogs each have their own form:
//   113  name "ORDERS" integrity 1 bound 0 policy 0 dictionary "/d" list ["/d"] selected [] OK on Delete off
//   131  location "/d" OK on
// Any other dialog: its title.
std::string StateLine(const talwin::view::DialogView& dialog);

// The state lines of the DSN Setup dialog (OK and Test both on or both off) and of the Options
// dialog, as a test expects them.
std::string SetupState(const std::string& name, const std::string& description, const std::string& database,
                       int entries, bool ok);
std::string OptionsState(const std::string& mode, const std::string& oem);

// The lines of one message box as TranscriptLines writes them.
std::string Box(const std::string& text, UINT flags, int answer = IDOK, const std::string& caption = kCaption);

// The connection test's boxes: its summary, and one diagnostic record of the client driver.
std::string SummaryBox(const std::string& text);
std::string RecordBox(const std::string& record);

// The lines that every add or configure request shows before its dialog: the engine presence
// check under the wait cursor, then the dialog itself.
std::vector<std::string> OpeningLines();
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

}  // namespace dialogtest
