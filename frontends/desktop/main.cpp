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

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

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

    const int socket = talwin::wire::kProgramSocketFd;
    if (!IsSocket(socket)) {
        std::fprintf(stderr, "talsetup-desktop: no socket on descriptor %d; the Kestrine setup library starts this program\n",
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
