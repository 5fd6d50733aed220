"""A request of a desktop program with a window of its own (desktop_host), running while the
case works the dialogs, and what it said when the request came back."""

import os
import re
import subprocess

import atspi_user as user
from odbc_world import OdbcWorld


class Outcome:
    def __init__(self, text):
        self.text = text
        self.result = None
        self.errors = []          # (code, text), oldest first
        self.children = None      # how many child processes the host had left
        self.child_list = []      # and which: (pid, state, name)
        self.alive = False
        for line in text.splitlines():
            if line.startswith("result "):
                self.result = int(line.split()[1])
            elif line.startswith("error "):
                _, code, *words = line.split(" ", 2) + [""]
                self.errors.append((int(code), (words[0] if words else "").replace("\\n", "\n")))
            elif line.startswith("children "):
                self.children = int(line.split()[1])
                self.child_list = [tuple(item.split(" ", 2)) for item in re.findall(r"\[([^\]]*)\]", line)]
            elif line == "host alive":
                self.alive = True

    def no_child_left(self):
        """The desktop program ends with the request's last dialog: the host has no child
        left, not even a zombie."""
        return self.child_list == []

    def __repr__(self):
        return f"the host said:\n{self.text}"


class DesktopRequest:
    """Starts desktop_host REQUEST PAIRS... in the world; `finish()` waits for its answer."""

    def __init__(self, case, world, request, *pairs, env=None, gated=False):
        self.case = case
        self.world = world
        environment = world.env(case.env)
        if case.preload:
            # In a sanitizer build LeakSanitizer's own scan crashes at the exit of a host that
            # used the desktop front end (in ScanRangeForPointers, on a range at 0x40), which
            # would hide what the host said: its leaks are left to the other tests.
            environment["ASAN_OPTIONS"] = "detect_leaks=0"
        environment.update(env or {})
        self.log_path = os.path.join(case.work, f"host-{request}.log")
        command = [case.host, request, *pairs]
        if gated:
            # Its process id is known before it starts: a shell that becomes the host once
            # `start()` is called, for a window to be made its own first.
            command = ["/bin/sh", "-c", 'read line; exec "$0" "$@"', *command]
        self.process = subprocess.Popen(command, env=environment,
                                        stdin=subprocess.PIPE if gated else subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=open(self.log_path, "w"), text=True)

    def start(self):
        """A gated request begins."""
        self.process.stdin.write("go\n")
        self.process.stdin.close()
        self.process.stdin = None

    def wait_window(self, title, seconds=user.DEFAULT_WAIT):
        """The dialog the request brought up; a request that came back without it fails the
        case with what the host said."""
        def probe():
            if self.process.poll() is not None:
                raise AssertionError(f'the request came back without the window "{title}": {self.finish()!r}')
            return next((w for w in user.windows() if user.name(w) == title and user.showing(w)), None)
        return user.until(f'a window "{title}"', probe, seconds)

    def finish(self, seconds=60):
        out, _ = self.process.communicate(timeout=seconds)
        outcome = Outcome(out)
        outcome.status = self.process.returncode
        return outcome

    def children(self):
        """The host's child processes now, as /proc shows them."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            if int(fields[1]) == self.process.pid:
                found.append(int(entry))
        return found


def new_world(case, engine="workstation=running\n"):
    return OdbcWorld(case.work, case.lib_dir, engine=engine)
