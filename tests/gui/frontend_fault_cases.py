"""The graphical front end's faults, seen from a desktop program: the front end's process killed
while the DSN Setup dialog is up, the host killed while it is up, and a front end that cannot
reach its display. The request fails and says why, the host lives on, and no process is left."""

import os
import signal
import time

import atspi_user as user
import kestrine_dialogs as dialogs
from desktop_requests import DesktopRequest, new_world
from odbc_world import sections

INVALID_HWND = 3


def skip_reason(case):
    return dialogs.frontend_missing(case)


def _command(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


def _frontends():
    """Processes of the desktop program on this desktop (its marker in their environment)."""
    marker = f"TALSETUP_GUI_DESKTOP={os.environ.get('TALSETUP_GUI_DESKTOP', '')}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker not in environ.read().split(b"\0"):
                    continue
        except OSError:
            continue
        if dialogs.DESKTOP_PROGRAM in _command(entry):
            found.append(int(entry))
    return found


def _gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def _expect_failure_that_says_why(outcome, what):
    assert outcome.status == 0 and outcome.alive, outcome
    assert outcome.result == 0, outcome
    assert outcome.errors, outcome
    code, text = outcome.errors[0]
    assert code == INVALID_HWND, outcome
    assert f"the desktop front end {what}" in text, outcome
    assert outcome.children == 0, outcome
    print(f"installer error {code}: {text}")


def front_end_killed_while_the_dialog_is_up(case):
    world = new_world(case)
    before = open(world.user_ini).read()
    request = DesktopRequest(case, world, "add", "DSN=Never Stored", "DBQ=DEMODATA")
    request.wait_window(dialogs.SETUP)
    frontends = [pid for pid in request.children() if dialogs.DESKTOP_PROGRAM in _command(pid)]
    assert len(frontends) == 1, [(pid, _command(pid)) for pid in request.children()]
    os.kill(frontends[0], signal.SIGKILL)
    outcome = request.finish()
    _expect_failure_that_says_why(outcome, "ended (it was killed by signal 9)")
    assert open(world.user_ini).read() == before
    assert _frontends() == [], [_command(pid) for pid in _frontends()]


def host_killed_while_the_dialog_is_up(case):
    world = new_world(case)
    request = DesktopRequest(case, world, "add", "DSN=Never Stored", "DBQ=DEMODATA")
    request.wait_window(dialogs.SETUP)
    frontends = _frontends()
    assert frontends, "no front-end process while the dialog is up"
    request.process.kill()
    request.process.wait(timeout=10)
    user.until("the front end to end with its host", lambda: all(_gone(pid) for pid in frontends), 10)
    user.wait_window_gone(dialogs.SETUP, 10)
    assert "Never Stored" not in sections(world.user_ini)


def front_end_asked_for_without_a_display(case):
    """Asked for by name where no display can be reached, the front end cannot start: the
    request fails at once, and says so."""
    world = new_world(case)
    started = time.monotonic()
    request = DesktopRequest(case, world, "add", "DSN=Never Stored", "DBQ=DEMODATA",
                             env={"TALSETUP_FRONTEND": "graphical", "DISPLAY": ":65000", "WAYLAND_DISPLAY": ""})
    outcome = request.finish(seconds=30)
    assert outcome.status == 0 and outcome.alive and outcome.result == 0, outcome
    assert outcome.errors and "the desktop front end" in outcome.errors[0][1], outcome
    assert outcome.children == 0, outcome
    print(f"installer error {outcome.errors[0][0]}: {outcome.errors[0][1]} "
          f"({time.monotonic() - started:.1f}s)")


CASES = {
    "front_end_killed_while_the_dialog_is_up": front_end_killed_while_the_dialog_is_up,
    "host_killed_while_the_dialog_is_up": host_killed_while_the_dialog_is_up,
    "front_end_asked_for_without_a_display": front_end_asked_for_without_a_display,
}
