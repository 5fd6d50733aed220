"""A private desktop for one test case: an Xvfb server on a free display with a window manager
(openbox, where the machine has it), a D-Bus session bus and the accessibility bus with its
registry, all started here and all stopped again, whatever
the case did.

Every process of the desktop, and every process a case starts inside it, carries a marker in
its environment; the runner is made a subreaper, so that what a daemon leaves behind comes back
to it. After the teardown no process with the marker may remain: `leftovers()` says which do.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import time
import uuid

MARKER = "TALSETUP_GUI_DESKTOP"
_PR_SET_CHILD_SUBREAPER = 36
_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class DesktopError(RuntimeError):
    pass


def missing_tools():
    """What the desktop needs and this machine lacks, as the words of a skip reason."""
    missing = []
    for program in ("Xvfb", "dbus-daemon", "xdotool"):
        if not any(os.access(os.path.join(folder, program), os.X_OK)
                   for folder in os.environ.get("PATH", "/usr/bin:/bin").split(":")):
            missing.append(program)
    if not os.access(_LAUNCHER, os.X_OK):
        missing.append("at-spi-bus-launcher (at-spi2-core)")
    try:
        import pyatspi  # noqa: F401  (only whether it imports)
    except Exception:  # an absent module or a broken binding skips alike
        missing.append("pyatspi (python3-pyatspi)")
    return missing


_PR_SET_PDEATHSIG = 1


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def end_with_parent():
    """For a child about to run: it is told to end when the runner itself is killed, which no
    teardown of ours can see (a test's time limit)."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def marked_processes(marker_value):
    """Process ids whose environment holds the desktop's marker (zombies included)."""
    needle = f"{MARKER}={marker_value}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if needle in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def process_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            words = cmdline.read().split(b"\0")
        return f"{pid} " + " ".join(w.decode(errors="replace") for w in words if w)
    except OSError:
        return f"{pid} (gone)"


def _stat_field(pid, index):
    """A field of /proc/PID/stat after the command's name: 0 state, 1 parent, 3 session."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[index])
    except (OSError, IndexError, ValueError):
        return 0


def _parent_of(pid):
    return _stat_field(pid, 1)


def _session_of(pid):
    return _stat_field(pid, 3)


def reap_children():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class Desktop:
    """Use as a context manager; `env` is the environment a case runs in."""

    def __init__(self, work_dir, width=1280, height=1024):
        self.work_dir = work_dir
        self.size = (width, height)
        self.marker = uuid.uuid4().hex
        self.env = None
        self.display = None
        self._started = []

    def __enter__(self):
        become_subreaper()
        base = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "XAUTHORITY", "NO_AT_BRIDGE", "SESSION_MANAGER"):
            base.pop(name, None)
        base[MARKER] = self.marker
        base["XDG_RUNTIME_DIR"] = self._folder("runtime", 0o700)
        base["XDG_CONFIG_HOME"] = self._folder("config")
        base["XDG_CACHE_HOME"] = self._folder("cache")
        # Nothing of the machine's settings daemon or portals: the desktop is the test's alone.
        base["GSETTINGS_BACKEND"] = "memory"
        base["GTK_USE_PORTAL"] = "0"
        base["NO_AT_BRIDGE"] = "0"
        base["GTK_A11Y"] = "atspi"
        self.env = base
        try:
            self._start_x()
            self._start_window_manager()
            self._start_bus()
            self._start_accessibility()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def _folder(self, name, mode=0o755):
        path = os.path.join(self.work_dir, name)
        os.makedirs(path, mode=mode, exist_ok=True)
        os.chmod(path, mode)
        return path

    def _spawn(self, argv, **kwargs):
        log = open(os.path.join(self.work_dir, os.path.basename(argv[0]) + ".log"), "ab")
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=kwargs.pop("stdout", log),
                                   stderr=log, start_new_session=True, preexec_fn=end_with_parent, **kwargs)
        log.close()
        self._started.append(process)
        return process

    def _start_x(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                     "-nolisten", "tcp", "-noreset", "+extension", "XTEST"], pass_fds=(write_end,))
        os.close(write_end)
        number = _read_line(read_end, 15, "Xvfb did not say its display")
        os.close(read_end)
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display

    def _start_window_manager(self):
        """A window manager where the machine has one, as every desktop has: it gives a new
        window the focus and keeps a dialog above its owner."""
        if shutil.which("openbox") is None:
            return
        self._spawn(["openbox", "--sm-disable"])
        if shutil.which("xprop") is None:
            time.sleep(1)
            return
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                                    text=True)
            if "window id" in answer.stdout:
                return
            time.sleep(0.05)
        raise DesktopError("the window manager did not start")

    def _start_bus(self):
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}"],
                    pass_fds=(write_end,))
        os.close(write_end)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(read_end, 15, "the session bus did not say its address")
        os.close(read_end)

    def _start_accessibility(self):
        # The launcher starts the accessibility bus at once and puts its address on the session
        # bus and on the display's root window, where toolkits and pyatspi look for it.
        self._spawn([_LAUNCHER, "--launch-immediately"])
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                    "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True)
            if reply.returncode == 0 and "unix:" in reply.stdout:
                self.env["AT_SPI_BUS_ADDRESS"] = reply.stdout.split('"')[1]
                return
            time.sleep(0.1)
        raise DesktopError("the accessibility bus did not start")

    def stop(self):
        """Ends every process of the desktop: those started here, then any other with the marker."""
        for process in reversed(self._started):
            _terminate(process.pid)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and marked_processes(self.marker):
            for pid in marked_processes(self.marker):
                _terminate(pid)
            reap_children()
            time.sleep(0.05)
        for pid in marked_processes(self.marker):
            _kill(pid)
        for process in self._started:
            try:
                process.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and marked_processes(self.marker):
            reap_children()
            time.sleep(0.05)
        reap_children()

    def strays(self):
        """Processes of the desktop that none of its own servers started (and no service they
        started): what a case left running. Its own process must have ended first. A server
        leads a session of its own, and what it starts stays in that session or below it."""
        servers = {process.pid for process in self._started}
        found = []
        for pid in marked_processes(self.marker):
            if _session_of(pid) in servers:
                continue
            ancestor = pid
            for _ in range(64):
                if ancestor in servers or ancestor <= 1:
                    break
                ancestor = _parent_of(ancestor)
            if ancestor not in servers:
                found.append(process_line(pid))
        return found

    def leftovers(self):
        return [process_line(pid) for pid in marked_processes(self.marker)]


def screenshot(env, path):
    """The whole screen of the desktop in env as a PNG file; False when it could not be taken."""
    dump = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
    if dump.returncode != 0:
        return False
    from xwd_png import xwd_to_png
    try:
        picture = xwd_to_png(dump.stdout)
    except ValueError:
        return False
    with open(path, "wb") as out:
        out.write(picture)
    return True


def _terminate(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


def _kill(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _read_line(fd, seconds, complaint):
    text = b""
    deadline = time.monotonic() + seconds
    while not text.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise DesktopError(complaint)
        chunk = os.read(fd, 256)
        if not chunk:
            raise DesktopError(complaint)
        text += chunk
    return text.decode().strip()
