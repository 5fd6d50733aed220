// A Wayland compositor of the test's own: Weston's headless back end on a socket in a private
// runtime folder, stopped again (and the folder removed) when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace desktoptest {

class WestonDisplay {
public:
    WestonDisplay();
    ~WestonDisplay();
    WestonDisplay(const WestonDisplay&) = delete;
    WestonDisplay& operator=(const WestonDisplay&) = delete;

    bool Running() const { return pid_ > 0 && !socket_.empty(); }
    // For WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    const std::string& Socket() const { return socket_; }
    const std::string& RuntimeFolder() const { return folder_; }
    const std::string& Problem() const { return problem_; }

    // True where a weston program can be found.
    static bool Installed();

private:
    pid_t pid_ = -1;
    std::string folder_;
    std::string socket_;
    std::string problem_;
};

}  // namespace desktoptest
