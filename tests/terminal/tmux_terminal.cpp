#include "tmux_terminal.h"

#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program; Run passes it on so that the child gets this
// process's environment.
extern char** environ;

namespace termtest {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);

// Each terminal has a server of its own, even one that follows another in the same folder.
int NextTerminalNumber() {
    static int number = 0;
    return ++number;
}

// A line of nothing but spaces has no last character to keep and becomes empty.
std::string RightTrimmed(std::string line) {
    size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    return line;
}

// Runs a program with these arguments and returns what it wrote on standard output. Only a
// client that reads is given a pipe: the server that new-session starts lives on and would
// hold it open.
std::string Run(const std::vector<std::string>& arguments, bool read) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (read) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added, so the pipe ends are closed only after the
    // write end was copied to standard output. A copy left open in a lasting server would keep the
    // read loop below from seeing the end.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    // The pointers refer to the strings in arguments, which outlive the spawn call; the cast only
    // satisfies the parameter type.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number instead of setting errno. On failure nothing is read or waited for,
    // and the caller gets an empty string.
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own write end has to go before reading, or read would never report the end of
    // the output. When nothing was attached to the pipe, the loop ends without data.
    close(pipeFds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(count));
        int status = 0;
        // Reaps the child so that no zombie stays behind; its exit status is not passed on.
        waitpid(pid, &status, 0);
    }
    close(pipeFds[0]);
    return output;
}

}  // namespace

TmuxTerminal::TmuxTerminal(const std::filesystem::path& folder, const std::string& command, int columns, int rows)
    : socket_(folder / ("tmux-" + std::to_string(NextTerminalNumber()) + ".socket")) {
    // $? is expanded right after the command ends. The sleep then replaces the shell and keeps the
    // window open for an hour, so the last screen can still be read.
    std::string wrapped = command + "; echo \"[exit $?]\"; exec sleep 3600";
    // The empty configuration keeps a user's tmux settings out of the test, and -d lets the
    // session start without a terminal to attach to.
    Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "test", "-x", std::to_string(columns), "-y",
          std::to_string(rows), wrapped});
}

TmuxTerminal::~TmuxTerminal() { Tmux({"kill-server"}); }

std::string TmuxTerminal::Tmux(const std::vector<std::string>& arguments) const {
    std::vector<std::string> full{"tmux", "-S", socket_.string()};
    full.insert(full.end(), arguments.begin(), arguments.end());
    return Run(full, arguments.front() == "capture-pane" || arguments.front() == "display-message");
}

void TmuxTerminal::SendKeys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        Tmux({"send-keys", "-t", "test", key});
        // One key at a time, as fingers do, so that an Esc is never taken for the start of
        // the next key's sequence.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

void TmuxTerminal::Type(const std::string& text) {
    // With -l the text is typed literally; without it, a word such as "Enter" would be pressed as
    // a key.
    Tmux({"send-keys", "-t", "test", "-l", text});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void TmuxTerminal::SendBytes(const std::vector<unsigned char>& bytes) {
    std::vector<std::string> arguments{"send-keys", "-t", "test", "-H"};
    // Two hex digits and the terminator: byte 10 becomes "0a".
    char hex[3];
    for (unsigned char byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        arguments.push_back(hex);
    }
    Tmux(arguments);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void TmuxTerminal::Resize(int columns, int rows) {
    Tmux({"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxTerminal::WaitForBell(std::chrono::milliseconds patience) const {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
        if (Tmux({"display-message", "-p", "-t", "test", "#{window_bell_flag}"}).rfind("1", 0) == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TmuxTerminal::Click(int column, int row) {
    // The terminal's own report of a press and a release: Esc [ M, the button, the column and
    // the row, each offset by 32 and counted from 1.
    auto report = [&](char button) {
        // Columns and rows count from 0 here, so 33 is the offset of 32 plus 1: column 0 is sent
        // as character 33.
        return std::string("\033[M") + button + static_cast<char>(33 + column) + static_cast<char>(33 + row);
    };
    // A space is 32 + 0, the first button pressed; '#' is 32 + 3, the release.
    Tmux({"send-keys", "-t", "test", "-l", report(' ') + report('#')});
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

bool TmuxTerminal::ClickOn(const std::string& text) {
    // Looks at the screen once and does not wait, so the text has to be there already.
    auto [column, row] = FindOnScreen(Screen(), text);
    if (row < 0) return false;
    Click(column, row);
    return true;
}

std::pair<int, int> FindOnScreen(const std::string& screen, const std::string& text) {
    std::istringstream lines(screen);
    std::string line;
    for (int row = 0; std::getline(lines, line); ++row) {
        size_t at = line.find(text);
        if (at == std::string::npos) continue;
        int column = 0;
        // UTF-8 continuation bytes are not counted, so a two-byte letter before the match moves
        // the column by one, not two.
        for (size_t byte = 0; byte < at; ++byte)
            if ((static_cast<unsigned char>(line[byte]) & 0xC0) != 0x80) ++column;
        return {column, row};
    }
    return {-1, -1};
}

std::string TmuxTerminal::Screen() const {
    std::istringstream raw(Tmux({"capture-pane", "-p", "-t", "test"}));
    // Trimming means that text ending in spaces is not found at the end of a row.
    std::string screen, line;
    while (std::getline(raw, line)) screen += RightTrimmed(line) + "\n";
    return screen;
}

bool TmuxTerminal::WaitFor(const std::string& text, std::chrono::milliseconds patience) const {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (Screen().find(text) == std::string::npos) {
        // The time is checked after the screen was read, so even a patience of zero gets one look.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// Returns true at once if the text has not appeared yet; wait for it to show before waiting for it
// to go.
bool TmuxTerminal::WaitForNo(const std::string& text, std::chrono::milliseconds patience) const {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (Screen().find(text) != std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

int TmuxTerminal::WaitForExit(std::chrono::milliseconds patience) const {
    if (!WaitFor("[exit ", patience)) return -1;
    std::string screen = Screen();
    size_t at = screen.rfind("[exit ");
    // Skips the six characters of "[exit "; atoi stops at the bracket, so "[exit 3]" gives 3. The
    // last match counts, in case the command printed such text itself.
    return std::atoi(screen.c_str() + at + 6);
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened also gives an empty string, the same as an empty first line.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace termtest
