// What the desktop program shows of a dialog: the window manager's view of it as it comes over
// the socket, with windows named by the host's ids (never dereferenced here).
#pragma once

#include <wire.h>

#include <cstdint>

namespace desktop {

using Handle = std::uint64_t;
using Rect = talwin::wire::Rect;
using ControlKind = talwin::wire::ControlKind;
using ControlModel = talwin::wire::Control;
using DialogModel = talwin::wire::Dialog;

inline int Width(const Rect& r) { return r.right - r.left; }
inline int Height(const Rect& r) { return r.bottom - r.top; }

// Win32 bits the program reads off a view.
inline constexpr std::uint32_t kEditPassword = 0x0020;
inline constexpr std::uint32_t kEditReadOnly = 0x0800;
inline constexpr std::uint32_t kStaticCentre = 0x0001;
inline constexpr std::uint32_t kStaticRight = 0x0002;
inline constexpr std::uint32_t kWantsArrows = 0x0001;
inline constexpr std::uint32_t kChecked = 1;

}  // namespace desktop
