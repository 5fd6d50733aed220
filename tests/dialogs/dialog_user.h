// A scripted user who also notes the state of the dialog it acts on: before each of its
// actions and when the dialog ends, one line of what the user would see there. Tests compare
// those lines, like the transcript, with a table.
#pragma once

#include <talwin/scripted_frontend.h>
#include <talwin/window_view.h>

#include <string>
#include <utility>
#include <vector>

namespace createtest {

class DialogUser : public talwin::ScriptedFrontEnd {
public:
    // Every step that goes against the script fails the running test.
    DialogUser();

    bool WaitForInput(HWND dialog) override;
    void DialogEnded(HWND dialog, INT_PTR result) override;

    // The states noted of the dialogs of this template, oldest first: the first is the state
    // the dialog opened in, each later one the state after one more action, the last the state
    // it ended in.
    std::vector<std::string> States(int templateId) const;
    // The same moments as whole views of the dialog.
    std::vector<talwin::view::DialogView> Views(int templateId) const;

private:
    void Note(HWND dialog);
    std::vector<std::pair<std::string, talwin::view::DialogView>> states_;
};

// One line for a dialog's state. The dialogs of the library each have their own form:
//   113  name "ORDERS" integrity 1 bound 0 policy 0 dictionary "/d" list ["/d"] selected [] OK on Delete off
//   131  location "/d" OK on
// Any other dialog: its title.
std::string StateLine(const talwin::view::DialogView& dialog);

}  // namespace createtest
