/*
 * Makes SIGINT and SIGTERM print one line on standard error before they end the process in their
 * default way.
 */
#include "interruption.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace kstr::tools {
namespace {

void Interrupted(int signal) {
    static const char kLine[] = "kestrine-dsn: interrupted\n";
    // Only calls that are allowed in a signal handler are used here, hence write and not a stream.
    ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    // With the default action back, the signal raised again ends the process once the handler
    // returns and unblocks it.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    ::sigaction(signal, &defaults, nullptr);
    ::raise(signal);
}

}  // namespace

void SayWhenInterrupted() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction ours {};
        ours.sa_handler = Interrupted;
        sigemptyset(&ours.sa_mask);
        ::sigaction(signal, &ours, nullptr);
    }
}

}  // namespace kstr::tools
