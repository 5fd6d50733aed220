"""Where the dialogs open on a small screen (800 by 600, under openbox): a host program's window
in each corner, the DSN Setup dialog centred over it and kept whole on the screen with its
frame (the title bar included), and the help window beside it never over its OK and Cancel."""

import os
import re
import subprocess
import sys

import atspi_user as user
import kestrine_dialogs as dialogs
from desktop_requests import DesktopRequest, new_world

SCREEN = (800, 600)
HOST_TITLE = "Host program"
HOST_SIZE = (320, 200)

# A window of the host's own, as an administrator's main window is: made by a helper process and
# then marked with the host's process id, by which the front end finds it.
HOST_WINDOW = """
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
window = Gtk.Window(title=sys.argv[1])
window.set_default_size(int(sys.argv[2]), int(sys.argv[3]))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""


def skip_reason(case):
    return dialogs.frontend_missing(case)


def _x(*words):
    return subprocess.run(list(words), check=True, timeout=30, capture_output=True, text=True).stdout


def _window_id(title):
    def probe():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], timeout=30,
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return user.until(f"the X window {title!r}", probe)


def _frame(window):
    """The window with its frame, on the screen: x, y, width, height."""
    info = _x("xwininfo", "-id", window)
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width = int(re.search(r"Width:\s+(\d+)", info).group(1))
    height = int(re.search(r"Height:\s+(\d+)", info).group(1))
    extents = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", _x("xprop", "-id", window, "_NET_FRAME_EXTENTS"))
    left, right, top, bottom = (int(n) for n in extents.groups()) if extents else (0, 0, 0, 0)
    return x - left, y - top, width + left + right, height + top + bottom


def _whole_on_screen(frame):
    x, y, width, height = frame
    return x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1]


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def _extents(node):
    box = node.queryComponent().getExtents(user.pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def corner_case(corner):
    def case_function(case):
        world = new_world(case)
        request = DesktopRequest(case, world, "add", gated=True)
        host = subprocess.Popen([sys.executable, "-c", HOST_WINDOW, HOST_TITLE, *map(str, HOST_SIZE)],
                                stdin=subprocess.DEVNULL)
        try:
            window = _window_id(HOST_TITLE)
            _x("xprop", "-id", window, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID", str(request.process.pid))
            right, bottom = "right" in corner, "bottom" in corner
            _x("xdotool", "windowmove", "--sync", window, str(SCREEN[0] - HOST_SIZE[0] if right else 0),
               str(SCREEN[1] - HOST_SIZE[1] if bottom else 0))
            request.start()
            setup = request.wait_window(dialogs.SETUP)
            dialog = _window_id(dialogs.SETUP)
            user.until(f"the dialog whole on the screen (it is at {_frame(dialog)})",
                       lambda: _whole_on_screen(_frame(dialog)), 10)
            # A nested dialog opens where its template puts it over the dialog, and whole.
            for label, title in (("Options...", dialogs.OPTIONS), ("Create...", dialogs.CREATE)):
                dialogs.press(setup, label)
                nested = user.wait_window(title)
                window_id = _window_id(title)
                user.until(f"{title} whole on the screen (it is at {_frame(window_id)})",
                           lambda: _whole_on_screen(_frame(window_id)), 10)
                transient = re.search(r"# (0x[0-9a-f]+)", _x("xprop", "-id", window_id, "WM_TRANSIENT_FOR"))
                assert transient and int(transient.group(1), 16) == int(dialog), (title, transient)
                dialogs.press(nested, "Cancel")
                user.wait_window_gone(title)
            if right:
                # Help beside a dialog with no room to either side stays off its buttons.
                user.focus(dialogs.edit(setup, "Data Source Name"))
                user.keys("F1")
                title = f"{dialogs.SETUP} - Help"
                user.wait_window(title)
                help_window = _window_id(title)
                user.until(f"the help window whole on the screen (it is at {_frame(help_window)})",
                           lambda: _whole_on_screen(_frame(help_window)), 10)
                for label in ("OK", "Cancel"):
                    button = _extents(dialogs.button(setup, label))
                    assert not _overlap(_frame(help_window), button), (label, button, _frame(help_window))
            _x("xdotool", "windowactivate", "--sync", dialog)
            user.keys("Escape")
            outcome = request.finish()
            assert outcome.result == 0, outcome
        finally:
            if request.process.stdin is not None:
                request.start()
            host.terminate()
            host.wait(timeout=10)
            if request.process.poll() is None:
                request.process.kill()
                request.process.wait()
    return case_function


CORNERS = ("top left", "top right", "bottom left", "bottom right")
CASES = {f"host_at_the_{corner.replace(' ', '_')}": corner_case(corner) for corner in CORNERS}
