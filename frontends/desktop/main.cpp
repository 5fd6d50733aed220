// talsetup-desktop: the Kestrine setup library's dialogs at a desktop. The platform layer
// starts it with one end of a socket pair on descriptor 3 and shows its dialogs through it, so
// that no toolkit is ever loaded into the program that asked for them.
#include "base_units.h"
#include "compact_style.h"
#include "desktop_session.h"

#include <wire.h>

#include <gtk/gtk.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

// "--socket=N" names the descriptor; without it the socket is on the usual one.
int SocketDescriptor(int argc, char** argv) {
    constexpr std::string_view kOption = "--socket=";
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.substr(0, kOption.size()) != kOption) continue;
        int fd = -1;
        std::string_view digits = argument.substr(kOption.size());
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        return error == std::errc() && end == digits.data() + digits.size() && fd >= 0 ? fd : -1;
    }
    return talwin::wire::kProgramSocketFd;
}

bool IsSocket(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    // The host's death ends the program too, even where the socket is shared with a child.
    pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) return 1;

    const int socket = SocketDescriptor(argc, argv);
    if (socket < 0 || !IsSocket(socket)) {
        std::fprintf(stderr, "talsetup-desktop: no socket to the host (descriptor %d); the Kestrine setup library starts this program\n",
                     socket);
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "talsetup-desktop: cannot open the display\n");
        return 3;
    }
    desktop::ApplyCompactStyle();
    desktop::DesktopSession session(socket, desktop::MeasureDialogFont());
    return session.Run();
}
