#include "terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace talterm {
namespace {

constexpr std::array kEndingSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT,
                                    SIGSEGV, SIGBUS, SIGFPE, SIGILL};

int gFd = -1;
termios gModes{};
char gSequence[512];
size_t gSequenceLength = 0;
volatile sig_atomic_t gArmed = 0;
std::array<bool, kEndingSignals.size()> gInstalled{};

bool IsFault(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

void RestoreFromSignal(int signal) {
    int savedErrno = errno;
    if (gArmed) {
        gArmed = 0;
        ssize_t written = ::write(gFd, gSequence, gSequenceLength);
        (void)written;
        ::tcsetattr(gFd, TCSANOW, &gModes);
    }
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    ::sigaction(signal, &defaults, nullptr);
    errno = savedErrno;
    // A fault happens again when the handler returns, now with its default action.
    if (!IsFault(signal)) ::raise(signal);
}

}  // namespace

void ArmTerminalRestore(int fd, const termios& modes, const std::string& sequence) {
    gFd = fd;
    gModes = modes;
    gSequenceLength = sequence.size() < sizeof gSequence ? sequence.size() : sizeof gSequence;
    std::memcpy(gSequence, sequence.data(), gSequenceLength);
    gArmed = 1;
    for (size_t index = 0; index < kEndingSignals.size(); ++index) {
        struct sigaction current {};
        if (::sigaction(kEndingSignals[index], nullptr, &current) != 0) continue;
        // A signal the program handles or ignores is the program's business.
        bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
        if (!isDefault) continue;
        struct sigaction ours {};
        ours.sa_handler = RestoreFromSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_NODEFER;
        gInstalled[index] = ::sigaction(kEndingSignals[index], &ours, nullptr) == 0;
    }
}

void DisarmTerminalRestore() {
    gArmed = 0;
    for (size_t index = 0; index < kEndingSignals.size(); ++index) {
        if (!gInstalled[index]) continue;
        struct sigaction current {};
        ::sigaction(kEndingSignals[index], nullptr, &current);
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == RestoreFromSignal) {
            struct sigaction defaults {};
            defaults.sa_handler = SIG_DFL;
            sigemptyset(&defaults.sa_mask);
            ::sigaction(kEndingSignals[index], &defaults, nullptr);
        }
        gInstalled[index] = false;
    }
}

}  // namespace talterm
