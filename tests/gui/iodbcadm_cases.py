"""iODBC's own administrator, iodbcadm-gtk (GTK 2, a program nobody here wrote), adds a data
source of the engine interface: Add, the driver, Finish, then the library's DSN Setup dialog in
a window of the graphical front end. What it stored is read from iODBC's odbc.ini, seen in the
administrator's own list, and connected to with iodbctest."""

import os
import shutil
import subprocess

import atspi_user as user
import kestrine_dialogs as dialogs
from odbc_world import ENGINE_DRIVER, OdbcWorld, run, sections

ADMINISTRATOR = "iODBC Data Source Administrator"
CHOOSE_DRIVER = "Choose an ODBC Driver"
GTK2_BRIDGE = "/usr/lib/{}/gtk-2.0/modules/libatk-bridge.so"
GTK2_ACCESSIBILITY = "/usr/lib/{}/gtk-2.0/modules/libgail.so"


def _multiarch():
    try:
        return subprocess.run(["gcc", "-print-multiarch"], capture_output=True, text=True).stdout.strip() or \
            "x86_64-linux-gnu"
    except OSError:
        return "x86_64-linux-gnu"


def skip_reason(case):
    for program, need in (("iodbcadm-gtk", "iodbcadm"), ("iodbctest", "iodbctest")):
        if shutil.which(program) is None:
            return need, f"{program} is not installed (Debian's package iodbc)"
    for module, package in ((GTK2_BRIDGE, "libatk-adaptor"), (GTK2_ACCESSIBILITY, "libgail-common")):
        if not os.path.exists(module.format(_multiarch())):
            return "iodbcadm", f"GTK 2 programs cannot be read through AT-SPI here (Debian's package {package})"
    return dialogs.frontend_missing(case)


class Administrator:
    def __init__(self, case):
        self.case = case
        self.world = OdbcWorld(case.work, case.lib_dir, manager="iodbc")
        self.env = self.world.env(case.env)
        self.log = open(os.path.join(case.work, "iodbcadm-gtk.log"), "w")
        self.process = subprocess.Popen(["iodbcadm-gtk"], env=case.system_program_env(
            dict(self.env, GTK_MODULES="gail:atk-bridge")), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=subprocess.STDOUT)
        self.window = user.wait_window(ADMINISTRATOR)

    def add_with_our_driver(self):
        dialogs.press(self.window, "Add")
        chooser = user.wait_window(CHOOSE_DRIVER)
        user.select_row(user.find(chooser, "table"), ENGINE_DRIVER)
        dialogs.press(chooser, "Finish")

    def setup_window(self):
        """The library's dialog, or the failure iODBC reports in its place. While the dialog is
        up, iodbcadm-gtk is inside SQLConfigDataSource and answers nothing (see `busy`)."""
        def either():
            if user.x_window_titled_like("Error.*"):
                with user.not_ignoring(self.process.pid):
                    reported = next((w for w in user.windows() if user.name(w).startswith("Error")), None)
                    texts = " ".join(user.texts_in(reported)) if reported is not None else "(unread)"
                raise AssertionError(f"iodbcadm-gtk reported instead of the DSN Setup dialog: {texts}")
            return next((w for w in user.windows() if user.name(w) == dialogs.SETUP and user.showing(w)), None)
        return user.until("the DSN Setup dialog", either)

    def busy(self):
        return user.ignoring(self.process.pid)

    def listed(self):
        table = user.find(self.window, "table")
        return dialogs.list_rows(table)

    def close(self):
        dialogs.press(self.window, "OK")
        try:
            self.process.wait(timeout=20)
        finally:
            self.log.close()


def add_through_the_setup_dialog(case):
    admin = Administrator(case)
    admin.add_with_our_driver()
    with admin.busy():
        setup = admin.setup_window()
        dialogs.fill_setup(setup, name="Desk Source", database="DEMODATA")
        dialogs.press(setup, "OK")
        user.wait_window_gone(dialogs.SETUP)

    stored = sections(admin.world.user_ini)
    assert stored.get("ODBC Data Sources", {}).get("Desk Source") == ENGINE_DRIVER, stored
    assert stored.get("Desk Source", {}).get("DBQ") == "DEMODATA", stored
    assert stored["Desk Source"].get("Driver") == f"{case.lib_dir}/libtalclidr.so", stored
    assert sections(admin.world.system_ini) == {}, sections(admin.world.system_ini)
    user.until("Desk Source in the administrator's list", lambda: "Desk Source" in admin.listed())

    connected = run(["iodbctest", "DSN=Desk Source"], case.system_program_env(admin.env))
    assert connected.returncode == 0, connected.stdout + connected.stderr
    assert "Driver: 01.00.0000 (libtalclidr.so)" in connected.stdout, connected.stdout
    admin.close()


def cancel_stores_nothing(case):
    admin = Administrator(case)
    admin.add_with_our_driver()
    with admin.busy():
        setup = admin.setup_window()
        dialogs.fill_setup(setup, name="Never Stored", database="DEMODATA")
        dialogs.press(setup, "Cancel")
        user.wait_window_gone(dialogs.SETUP)
    # Where iODBC tells of the failed request in a box of its own, it is closed; the files stay
    # as they were either way.
    try:
        box = user.until("iODBC's report of the cancelled request", lambda: next(
            (w for w in user.windows() if user.showing(w) and user.name(w).startswith("Error")), None), 3)
        user.click(user.find(box, "push button", "OK"))
    except user.NotFound:
        pass
    assert "Never Stored" not in sections(admin.world.user_ini), sections(admin.world.user_ini)
    assert "Never Stored" not in admin.listed()
    admin.close()


CASES = {
    "add_through_the_setup_dialog": add_through_the_setup_dialog,
    "cancel_stores_nothing": cancel_stores_nothing,
}
