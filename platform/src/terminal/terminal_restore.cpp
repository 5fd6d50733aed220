/*
 * Puts the terminal back when a signal interrupts curses mode, then lets the signal take the
 * course the program had chosen. The order is SaveProgramSignals before ncurses starts,
 * TakeCursesHandlers after it has installed its handlers, ArmTerminalRestore on entering curses
 * mode and DisarmTerminalRestore on leaving it. The handler works from file-level copies of the
 * terminal modes and byte sequences. If the program survives the signal, the handler enters curses
 * mode again and leaves a flag for TakeResumedFromSignal.
 */
#include "terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace talterm {
namespace {

// The signals that end a process by default, and the two curses mode needs.
constexpr std::array kEndingSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::array kCursesSignals{SIGWINCH, SIGTSTP};

// `saved` marks an action that sigaction actually delivered; PutBack and ProgramAction skip
// entries without it.
struct SavedAction {
    int signal = 0;
    struct sigaction action {};
    bool saved = false;
};

constexpr size_t kSignalCount = kEndingSignals.size() + kCursesSignals.size();

// The program's actions, saved when curses mode starts and put back when it ends.
std::array<SavedAction, kSignalCount> gProgram{};
// ncurses's own handlers for SIGWINCH and SIGTSTP.
std::array<SavedAction, kCursesSignals.size()> gCurses{};

// What the handler needs is held in plain static storage, because it must not allocate memory or
// touch a std::string. ArmTerminalRestore fills these before setting gArmed.
int gFd = -1;
termios gShellModes{};
termios gProgramModes{};
char gLeave[512];
size_t gLeaveLength = 0;
char gEnter[512];
size_t gEnterLength = 0;
volatile sig_atomic_t gArmed = 0;
volatile sig_atomic_t gResumed = 0;

constexpr std::array<int, kSignalCount> AllSignals() {
    std::array<int, kSignalCount> all{};
    size_t at = 0;
    for (int signal : kEndingSignals) all[at++] = signal;
    for (int signal : kCursesSignals) all[at++] = signal;
    return all;
}

bool IsDefault(const struct sigaction& action) {
    // With SA_SIGINFO set the action holds a three-argument handler, so sa_handler is meaningful
    // only without that flag.
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

bool IsIgnored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

const SavedAction* ProgramAction(int signal) {
    for (const auto& saved : gProgram)
        if (saved.saved && saved.signal == signal) return &saved;
    return nullptr;
}

void SaveAll(std::array<SavedAction, kSignalCount>& into) {
    auto all = AllSignals();
    for (size_t index = 0; index < all.size(); ++index) {
        into[index].signal = all[index];
        into[index].saved = ::sigaction(all[index], nullptr, &into[index].action) == 0;
    }
}

void PutBack(const std::array<SavedAction, kSignalCount>& actions) {
    for (const auto& saved : actions)
        if (saved.saved) ::sigaction(saved.signal, &saved.action, nullptr);
}

void WriteAll(const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(gFd, bytes, length);
        // An interrupted write is retried from where it stood. Any other error, or a count of
        // zero, gives up on the rest, so the handler cannot loop on a terminal that is gone.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

void RestoreFromSignal(int signal);

void InstallRestore(int signal) {
    struct sigaction ours {};
    ours.sa_handler = RestoreFromSignal;
    sigemptyset(&ours.sa_mask);
    // SA_NODEFER lets the raise inside the handler be delivered at once. Otherwise the signal
    // would stay pending until the handler returned, by which time it would be installed again and
    // catch its own signal.
    ours.sa_flags = SA_NODEFER;
    ::sigaction(signal, &ours, nullptr);
}

void RestoreFromSignal(int signal) {
    int savedErrno = errno;
    bool wasArmed = gArmed != 0;
    if (wasArmed) {
        // Cleared before writing, so a second signal arriving meanwhile does not send the leave
        // sequence again.
        gArmed = 0;
        WriteAll(gLeave, gLeaveLength);
        ::tcsetattr(gFd, TCSANOW, &gShellModes);
    }
    // The signal's own course: the program's handler, or the default action.
    const SavedAction* program = ProgramAction(signal);
    struct sigaction course {};
    if (program != nullptr) {
        course = program->action;
    } else {
        course.sa_handler = SIG_DFL;
        sigemptyset(&course.sa_mask);
    }
    ::sigaction(signal, &course, nullptr);
    bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    // A fault happens again when this handler returns, now to the program's course.
    if (fault) {
        // errno is restored on both ways out, since the interrupted code may be about to read it.
        errno = savedErrno;
        return;
    }
    ::raise(signal);
    // The program's handler returned: the program goes on, and so does the dialog.
    if (wasArmed) {
        ::tcsetattr(gFd, TCSANOW, &gProgramModes);
        WriteAll(gEnter, gEnterLength);
        gResumed = 1;
        gArmed = 1;
    }
    // The program's action was put in place for the raise, so this handler has to be installed
    // again to catch the next signal.
    InstallRestore(signal);
    errno = savedErrno;
}

// Copies at most `size` bytes and adds no terminating zero, which is why the length is returned
// and stored beside the buffer.
size_t CopyInto(char* buffer, size_t size, const std::string& text) {
    size_t length = text.size() < size ? text.size() : size;
    std::memcpy(buffer, text.data(), length);
    return length;
}

}  // namespace

void SaveProgramSignals() { SaveAll(gProgram); }

void TakeCursesHandlers() {
    for (size_t index = 0; index < kCursesSignals.size(); ++index) {
        gCurses[index].signal = kCursesSignals[index];
        gCurses[index].saved = ::sigaction(kCursesSignals[index], nullptr, &gCurses[index].action) == 0;
        // Only a handler ncurses put in place of the default is kept.
        if (const SavedAction* program = ProgramAction(kCursesSignals[index]); program == nullptr || !IsDefault(program->action))
            gCurses[index].saved = false;
    }
    // Takes out the handlers ncurses installed for the saved signals; its SIGWINCH and SIGTSTP
    // handlers come back when the restore is armed.
    PutBack(gProgram);
}

void ArmTerminalRestore(const TerminalModes& modes) {
    gFd = modes.fd;
    gShellModes = modes.shellModes;
    gProgramModes = modes.programModes;
    gLeaveLength = CopyInto(gLeave, sizeof gLeave, modes.leave);
    gEnterLength = CopyInto(gEnter, sizeof gEnter, modes.enter);
    // Saved before the handlers go in; afterwards RestoreFromSignal would be recorded as the
    // program's own action and would raise the signal to itself.
    SaveAll(gProgram);
    gArmed = 1;
    for (size_t index = 0; index < kCursesSignals.size(); ++index) {
        const SavedAction* program = ProgramAction(kCursesSignals[index]);
        // Compared with the actions just saved, so a handler the program has set since then is
        // kept in preference to ncurses's.
        if (gCurses[index].saved && program != nullptr && IsDefault(program->action))
            ::sigaction(kCursesSignals[index], &gCurses[index].action, nullptr);
    }
    for (int signal : kEndingSignals) {
        const SavedAction* program = ProgramAction(signal);
        // A signal the program ignores stays ignored, as with SIGHUP under nohup.
        if (program != nullptr && !IsIgnored(program->action)) InstallRestore(signal);
    }
}

void DisarmTerminalRestore() {
    gArmed = 0;
    PutBack(gProgram);
    // With the entries unmarked, a repeated call puts nothing back and cannot overwrite handlers
    // the program sets later.
    for (auto& saved : gProgram) saved.saved = false;
}

// Reading clears the flag, so several resumes between two calls are reported once.
bool TakeResumedFromSignal() {
    if (gResumed == 0) return false;
    gResumed = 0;
    return true;
}

}  // namespace talterm
