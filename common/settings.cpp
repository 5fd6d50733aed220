/*
 * Turns environment variables into settings, reading them afresh on each call and keeping no
 * state, so a changed variable shows in the next call.
 */
#include "settings.h"
#include "settings_environment.h"

#include <cstdlib>

namespace kstr {

// Unset and empty both come back as an empty string; the null check matters because std::string
// must not be built from null.
std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string ComponentDir() {
    if (auto value = FromTrustedEnvironment("KSTR_COMPONENT_DIR"); !value.empty()) return value;
    return InstallDir();
}

std::string DriverManagerChoice() {
    auto value = FromEnvironment("KSTR_DRIVER_MANAGER");
    if (value.empty()) return "unixodbc";
    std::string lower = value;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // "UnixODBC" gives "unixodbc", but "Other" keeps its capitals.
    return lower == "unixodbc" || lower == "iodbc" ? lower : value;
}

std::string FrontEndChoice() {
    auto value = FromEnvironment("TALSETUP_FRONTEND");
    std::string lower = value;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Unset matches no name and returns empty.
    return lower == "graphical" || lower == "terminal" || lower == "none" ? lower : value;
}

std::string DesktopProgram() {
    if (auto value = FromTrustedEnvironment("TALSETUP_DESKTOP_PROGRAM"); !value.empty()) return value;
    return InstallDir() + "/talsetup-desktop";
}

// Only the variables are looked at; no connection is tried.
bool DisplayReachable() { return !FromEnvironment("WAYLAND_DISPLAY").empty() || !FromEnvironment("DISPLAY").empty(); }

std::string TerminalPath() {
    if (auto value = FromTrustedEnvironment("TALSETUP_TERMINAL"); !value.empty()) return value;
    return "/dev/tty";
}

}  // namespace kstr
