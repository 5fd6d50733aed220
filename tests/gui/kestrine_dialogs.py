"""The library's dialogs as a person meets them on the desktop: their titles, their controls by
the text of their labels, and the few steps every case takes (fill in the DSN Setup dialog,
answer a message box, pick a folder in the desktop's folder chooser)."""

import os

import atspi_user as user

SETUP = "Kestrine ODBC Engine DSN Setup"
OPTIONS = "Options"
CREATE = "Create Database"
ADD_LOCATION = "Add data file location"

EDIT = ("text", "entry")
COMBO = ("combo box",)
LIST = ("table", "list", "list box", "tree table", "tree")
BUTTON = ("push button",)
RADIO = ("radio button",)
CHECK = ("check box",)

OPEN_MODES = {"Normal": "0", "Read Only": "1", "Accelerated": "-1", "Exclusive": "-4"}

DESKTOP_PROGRAM = "talsetup-desktop"


def desktop_program(case):
    """The graphical front end's program where the build put it; None when it is not built."""
    for folder in (case.lib_dir, case.bin_dir):
        path = os.path.join(folder, DESKTOP_PROGRAM)
        if os.access(path, os.X_OK):
            return path
    return None


def frontend_missing(case):
    """Why the dialogs cannot come up on the desktop here, with what they need (a skip reason of
    run_cases.py); None when they can. TALSETUP_GUI_FORCE=1 runs the cases all the same, to see
    what a desktop program meets without the front end."""
    if desktop_program(case) is None and os.environ.get("TALSETUP_GUI_FORCE") != "1":
        return "gtk", f"the graphical front end ({DESKTOP_PROGRAM}) is not built"
    return None


def edit(window, label):
    return user.find_text(window, label)


def button(window, label):
    return user.find(window, BUTTON, label)


def press(window, label):
    control = button(window, label)
    user.wait_enabled(control)
    user.click(control)


def fill_setup(window, name=None, description=None, database=None):
    if name is not None:
        box = edit(window, "Data Source Name")
        user.type_text(box, name)
        user.wait_text(box, name)
    if description is not None:
        box = edit(window, "Description")
        user.type_text(box, description)
        user.wait_text(box, description)
    if database is not None:
        user.choose(user.find(window, COMBO, "Database Name"), database)


def pick_open_mode(setup, mode, confirm="OK"):
    press(setup, "Options...")
    options = user.wait_window(OPTIONS)
    radio = user.find(options, RADIO, mode)
    user.click(radio)
    user.until(f"{mode} checked", lambda: user.is_checked(radio), 5)
    press(options, confirm)
    user.wait_window_gone(OPTIONS)


def message_box(caption, seconds=user.DEFAULT_WAIT):
    """The message box of that caption and the texts it shows."""
    box = user.wait_window(caption, seconds)
    return box, user.texts_in(box)


def answer(box, label):
    user.click(user.find(box, BUTTON, label))


def choose_folder(folder, confirm=True):
    """In the desktop's folder chooser, goes to the folder by typing its path, as a person may
    (Ctrl+L), and takes it; or cancels the chooser."""
    chooser = user.until("the folder chooser", lambda: next(
        (w for w in user.windows() if user.showing(w) and (user.role(w) == "file chooser" or any(
            user.role(n) == "file chooser" for n in user.walk(w, 4)))), None))
    if confirm:
        # Typed with its final "/", the chooser goes into the folder; taken with nothing chosen
        # in it, the chooser answers with the folder it is in.
        user.keys("ctrl+l")
        user.xdotool("type", "--delay", "20", folder.rstrip("/") + "/")
        take = user.until("the chooser's button that takes the folder", lambda: next(
            (n for n in user.walk(chooser) if user.role(n) in BUTTON and user.showing(n) and user.is_enabled(n)
             and user.label_text(user.name(n)) in ("Select", "Open", "OK", "Choose")), None))
        user.click(take)
    else:
        user.keys("Escape")
    title = user.name(chooser)
    user.wait_window_gone(title)


def list_rows(list_node):
    return [user.name(n) for n in user.walk(list_node) if user.role(n) in ("table cell", "list item", "tree item")]
