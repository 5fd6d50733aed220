// A virtual X display of the test's own: Xvfb started on a free display number and stopped
// again when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace desktoptest {

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Running() const { return pid_ > 0 && !name_.empty(); }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }
    // Why it is not running.
    const std::string& Problem() const { return problem_; }

    // True where an Xvfb program can be found.
    static bool Installed();

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string problem_;
};

}  // namespace desktoptest
