// A real terminal for a test: a tmux server of the test's own (its socket in a private folder)
// with one window of a given size, running one command. The test types with SendKeys and
// reads the screen with Screen, as a person would look at it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace termtest {

class TmuxTerminal {
public:
    // Starts `command` (run by sh) in a terminal of `columns` × `rows` whose environment is
    // this process's. When the command ends, "[exit N]" is printed and the window stays.
    TmuxTerminal(const std::filesystem::path& folder, const std::string& command, int columns = 80, int rows = 24);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // tmux key names ("Enter", "Tab", "BTab", "M-o", "Down", "Escape", "F1", "C-u") and text.
    void SendKeys(const std::vector<std::string>& keys);
    void Type(const std::string& text);
    // Bytes as they stand, whether or not they are text of any encoding.
    void SendBytes(const std::vector<unsigned char>& bytes);
    void Resize(int columns, int rows);
    // A click of the first mouse button on a cell, as the terminal reports it to a program
    // that asked for the mouse.
    void Click(int column, int row);
    // Clicks the first cell of the first place `text` shows on the screen; false when it
    // does not show.
    bool ClickOn(const std::string& text);

    // The screen as text, one line per row, right-trimmed.
    std::string Screen() const;
    // Waits until the screen holds `text` (true) or `patience` has passed (false); for the
    // program on the other side to catch up, not to time it.
    bool WaitFor(const std::string& text, std::chrono::milliseconds patience = std::chrono::seconds(20)) const;
    // Waits until the screen no longer holds `text`.
    bool WaitForNo(const std::string& text, std::chrono::milliseconds patience = std::chrono::seconds(20)) const;
    // Waits until the command has rung the terminal's bell (tmux marks a window of a session
    // no one is attached to) or `patience` has passed.
    bool WaitForBell(std::chrono::milliseconds patience = std::chrono::seconds(10)) const;
    // Waits for the command's "[exit N]" and returns N (-1 if it never came).
    int WaitForExit(std::chrono::milliseconds patience = std::chrono::seconds(30)) const;

private:
    std::string Tmux(const std::vector<std::string>& arguments) const;

    std::filesystem::path socket_;
};

// Where `text` first shows on `screen`: its column and row in cells (a character a cell), or
// -1, -1.
std::pair<int, int> FindOnScreen(const std::string& screen, const std::string& text);

// `text` quoted for the shell that runs the command in the terminal.
std::string Quote(const std::string& text);

// The first line of a file a program in the terminal wrote (its status, a result), or "".
std::string FirstLine(const std::filesystem::path& file);

}  // namespace termtest
