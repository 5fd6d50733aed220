// One user script for the setup dialogs, read from a file of tests/dialog_scripts: what the user
// does, step by step, and what the request must leave behind. The same file is run by the Linux
// suite on the platform layer's window manager and by the Windows test program on the system's
// user32, so that the two window managers are held to one table.
//
// A file is a list of lines; "#" starts a comment line, blank lines are ignored:
//   request add | configure [KEY=VALUE ...]    the ConfigDSN request and its attributes
//   type ID TEXT            focus box ID and type TEXT at its end (the text limit stops typing)
//   clear ID                focus box ID and delete its text
//   click ID                a push button, check box or radio button
//   choose ID TEXT          select the entry TEXT of combo box ID (of list box ID: toggle it)
//   answer BUTTON CAPTION | TEXT   the next message box shows CAPTION and TEXT; BUTTON answers it
//   pick-folder PATH        the folder browser is answered with PATH
//   cancel-browser          the folder browser is cancelled
//   result 0|1              what ConfigDSN returns
//   stored DSN KEY=VALUE    after the request DSN holds KEY with exactly VALUE
//   missing DSN             after the request no data source DSN is stored
// TEXT, VALUE and PATH run to the end of the line, with \n for a line break and \\ for a
// backslash. "{dictionary}" and "{location}" in them stand for two empty folders that exist,
// "{client}" for the client driver's file as the installer stores it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogscript {

struct Step {
    enum class Kind { Type, Clear, Click, Choose, Answer, PickFolder, CancelBrowser };
    Kind kind = Kind::Click;
    int id = 0;            // the control, or the button that answers a message box
    std::string text;      // typed or chosen text, folder, or the message box's text
    std::string caption;   // the message box's caption
    int line = 0;          // in the file, for failures
};

struct Script {
    std::string name;                                  // the file's name without ".txt"
    std::string comment;                               // its first comment line
    bool add = true;                                   // ODBC_ADD_DSN, or ODBC_CONFIG_DSN
    std::vector<std::string> attributes;               // KEY=VALUE
    std::vector<Step> steps;
    bool result = true;
    std::map<std::string, std::map<std::string, std::string>> stored;  // DSN -> key -> value
    std::vector<std::string> missing;
};

// The placeholders' values on one system.
struct Places {
    std::string dictionary;
    std::string location;
    std::string client;
};

// Parses a script; on a line it cannot read, returns nullopt and says why in `error`.
std::optional<Script> Parse(std::string_view name, std::string_view text, const Places& places, std::string& error);

// Reads every "*.txt" of `folder`, in name order, each parsed with `places`; a file that cannot
// be read or parsed is named in `error` and left out.
std::vector<Script> ReadFolder(const std::string& folder, const Places& places, std::string& error);

// One line for a step, as a failure names it: `line 4: click 1`.
std::string Describe(const Step& step);

}  // namespace dialogscript
