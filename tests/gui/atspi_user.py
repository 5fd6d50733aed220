"""A person at the private desktop, seen through AT-SPI: windows found by their title, controls
by their role and accessible name, the keyboard and the mouse worked through the X server's
test extension (xdotool), as a person's own keys and clicks arrive.

Runs inside the desktop (DISPLAY and the accessibility bus set by desktop.py)."""

import contextlib
import os
import re
import subprocess
import time

import pyatspi
from gi.repository import GLib

DEFAULT_WAIT = float(os.environ.get("TALSETUP_GUI_WAIT", "20"))


class NotFound(AssertionError):
    pass


def label_text(name):
    """A label as a person reads it: no mnemonic marker, no trailing colon or blanks."""
    text = (name or "").replace("&&", "\0").replace("&", "").replace("\0", "&")
    return text.strip().rstrip(":").strip()


def _children(node):
    try:
        count = node.childCount
    except Exception:
        return []
    found = []
    for index in range(min(count, 2000)):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(node, depth=40):
    """The node's descendants, depth first."""
    stack = [(child, 1) for child in reversed(_children(node))]
    while stack:
        child, level = stack.pop()
        yield child
        if level < depth:
            stack.extend((grandchild, level + 1) for grandchild in reversed(_children(child)))


# The names the cases use for the roles they look for. The accessibility bus's own names for
# some roles changed between releases (at-spi2-core 2.56 calls a push button "button"), so a
# role is named from its number where it is one of these.
_ROLE_NAMES = {
    getattr(pyatspi, f"ROLE_{constant}"): text
    for constant, text in (
        ("PUSH_BUTTON", "push button"), ("TOGGLE_BUTTON", "toggle button"), ("CHECK_BOX", "check box"),
        ("RADIO_BUTTON", "radio button"), ("COMBO_BOX", "combo box"), ("TEXT", "text"), ("ENTRY", "entry"),
        ("PASSWORD_TEXT", "password text"), ("LABEL", "label"), ("STATIC", "static"), ("LIST", "list"),
        ("LIST_BOX", "list box"), ("LIST_ITEM", "list item"), ("TABLE", "table"), ("TABLE_CELL", "table cell"),
        ("TREE", "tree"), ("TREE_TABLE", "tree table"), ("MENU", "menu"), ("MENU_ITEM", "menu item"),
        ("FRAME", "frame"), ("DIALOG", "dialog"), ("ALERT", "alert"), ("PANEL", "panel"), ("FILLER", "filler"),
    )
    if hasattr(pyatspi, f"ROLE_{constant}")
}


def role(node):
    try:
        number = node.getRole()
        if number in _ROLE_NAMES:
            return _ROLE_NAMES[number]
        return node.getRoleName()
    except Exception:
        return ""


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def _matches(node, wanted_role, wanted_name):
    if wanted_role is not None and role(node) not in (wanted_role if isinstance(wanted_role, tuple) else (wanted_role,)):
        return False
    return wanted_name is None or label_text(name(node)) == label_text(wanted_name)


def until(what, probe, seconds=DEFAULT_WAIT):
    """Polls the probe until it answers; a control that went away while it was asked (the front
    end redraws a window's controls as the dialog changes) is asked again."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except GLib.GError:
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise NotFound(f"waited {seconds:g}s for {what}")
        time.sleep(0.1)


WINDOW_ROLES = ("frame", "dialog", "window", "alert", "file chooser")


# A program inside a call that runs a dialog of ours (iodbcadm-gtk in SQLConfigDataSource)
# answers nothing until the call returns; every question to it would wait for AT-SPI's time
# limit. While it is inside such a call its windows are not looked at (the bus itself says
# which process an application is, without asking the application).
_ignored_pids = set()


@contextlib.contextmanager
def not_ignoring(pid):
    had = pid in _ignored_pids
    _ignored_pids.discard(pid)
    try:
        yield
    finally:
        if had:
            _ignored_pids.add(pid)


@contextlib.contextmanager
def ignoring(pid):
    _ignored_pids.add(pid)
    try:
        yield
    finally:
        _ignored_pids.discard(pid)


def _process_of(app):
    try:
        return app.get_process_id()
    except Exception:
        return None


def windows():
    for app in _children(pyatspi.Registry.getDesktop(0)):
        if _ignored_pids and _process_of(app) in _ignored_pids:
            continue
        for window in _children(app):
            yield window


def wait_window(title, seconds=DEFAULT_WAIT):
    """The showing top-level window of that title."""
    return until(f'a window "{title}"',
                 lambda: next((w for w in windows() if _matches(w, WINDOW_ROLES, title) and showing(w)), None),
                 seconds)


def wait_window_gone(title, seconds=DEFAULT_WAIT):
    until(f'the window "{title}" to close',
          lambda: not any(_matches(w, WINDOW_ROLES, title) and showing(w) for w in windows()), seconds)


def toplevel(node):
    """The window a control is in."""
    while node is not None and role(node) not in WINDOW_ROLES:
        node = node.parent
    return node


def x_window_titled(title):
    """Whether a window of that title is on the screen, as the X server and the window
    manager show it in its frame."""
    return x_window_titled_like(re.escape(title))


def x_window_titled_like(pattern):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{pattern}$"],
                           capture_output=True, text=True, timeout=30)
    return found.returncode == 0 and found.stdout.strip() != ""


def window_titles():
    return [f"{role(w)} {name(w)!r}" for w in windows() if showing(w)]


def find(root, wanted_role, wanted_name=None, seconds=DEFAULT_WAIT, index=0):
    """The index-th showing control under root of that role and accessible name."""
    def probe():
        hits = [n for n in walk(root) if _matches(n, wanted_role, wanted_name) and showing(n)]
        return hits[index] if len(hits) > index else None
    return until(f"a {wanted_role} named {wanted_name!r} in {name(root)!r}", probe, seconds)


def find_text(root, wanted_name):
    """The edit box a label names; a toolkit that gives the box no name of its own has the label
    point at it (labelled-by)."""
    def probe():
        for node in walk(root):
            if role(node) in ("text", "entry", "password text") and _matches(node, None, wanted_name) and showing(node):
                return node
        for node in walk(root):
            if role(node) == "label" and _matches(node, None, wanted_name):
                for relation in node.getRelationSet():
                    if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                        return relation.getTarget(0)
        return None
    return until(f"an edit box labelled {wanted_name!r} in {name(root)!r}", probe)


def describe(root, depth=12):
    """The tree under root, one control a line, for a failure's message."""
    lines = []

    def visit(node, level):
        lines.append("  " * level + f"{role(node)} {name(node)!r}" + ("" if showing(node) else " (hidden)"))
        if level < depth:
            for child in _children(node):
                visit(child, level + 1)
    visit(root, 0)
    return "\n".join(lines)


# ---- The person's hands ----

def xdotool(*words):
    subprocess.run(["xdotool", *words], check=True, timeout=30)


def centre(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return None
    if box.width <= 0 or box.height <= 0:
        return None
    return box.x + box.width // 2, box.y + box.height // 2


def click(node):
    """A left click in the middle of the control, where it is on the screen; a control that has
    no place on the screen is clicked through its own action."""
    point = centre(node)
    if point is None:
        do_action(node, ("click", "press", "activate", "toggle"))
        return
    xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
    xdotool("click", "1")


def do_action(node, wanted):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    for action in wanted:
        if action in names:
            actions.doAction(names.index(action))
            return
    raise NotFound(f"{role(node)} {name(node)!r} has none of the actions {wanted} (it has {names})")


def focus(node):
    try:
        if node.queryComponent().grabFocus():
            until(f"the focus in {name(node)!r}", lambda: has_state(node, pyatspi.STATE_FOCUSED), 5)
            return
    except Exception:
        pass
    click(node)


def keys(*names):
    """Keys as xdotool names them ("Return", "Escape", "alt+n", "Tab")."""
    for key in names:
        xdotool("key", "--delay", "30", key)


def type_text(node, text, replace=True):
    """Puts the focus in the edit box and types, as a person would; replace selects what it
    held first."""
    focus(node)
    if replace:
        keys("ctrl+a", "BackSpace")
    if text:
        xdotool("type", "--delay", "20", text)


def text_of(node):
    try:
        texts = node.queryText()
        return texts.getText(0, texts.characterCount)
    except Exception:
        return name(node)


def wait_text(node, expected, seconds=DEFAULT_WAIT):
    until(f"{expected!r} in {name(node)!r} (it holds {text_of(node)!r})", lambda: text_of(node) == expected, seconds)


def choose(combo, entry):
    """Opens the drop-down list and clicks its entry; where the list cannot be seen on the
    screen, chooses the entry through the box's selection."""
    window, label = toplevel(combo), name(combo)
    click(combo)
    try:
        item = find(combo, ("menu item", "list item", "table cell"), entry, seconds=3)
        point = centre(item)
        if point is not None and showing(item):
            xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
            xdotool("click", "1")
        else:
            do_action(item, ("click", "activate"))
    except NotFound:
        keys("Escape")
        select_child(combo, entry)
    until(f"{entry!r} chosen in {label!r}",
          lambda: label_text(chosen(find(window, role(combo) or "combo box", label, 1))) == label_text(entry), 5)


def _selected_names(node, depth=0):
    try:
        selection = node.querySelection()
    except Exception:
        return []
    names = []
    for index in range(selection.nSelectedChildren):
        child = selection.getSelectedChild(index)
        if child is None:
            continue
        if role(child) == "menu" and depth < 2:
            names += _selected_names(child, depth + 1)
        elif name(child):
            names.append(name(child))
    return names


def chosen(combo):
    """What a drop-down list shows as chosen: the entry its selection holds (a list whose
    accessible name is its label's says nothing of its entry in the name)."""
    names = _selected_names(combo)
    if names:
        return names[0]
    for node in walk(combo, 3):
        if role(node) in ("menu item", "list item") and has_state(node, pyatspi.STATE_SELECTED):
            return name(node)
    return ""


def select_child(container, entry):
    for node in walk(container):
        if _matches(node, None, entry):
            parent = node.parent
            parent.querySelection().selectChild(node.getIndexInParent())
            return
    raise NotFound(f"no entry {entry!r} in {name(container)!r}")


def row(list_node, text):
    """The row (or cell) of a list that shows the text."""
    return find(list_node, ("table cell", "list item", "tree item"), text)


def select_row(list_node, text):
    """Selects the row that shows the text through the list's own table or selection, for a
    toolkit whose cells do not say truly where they are on the screen (GTK 2's lists)."""
    cell = row(list_node, text)
    table_node = cell.parent
    index = cell.getIndexInParent()
    try:
        table = table_node.queryTable()
        wanted = table.getRowAtIndex(index)
        if table.addRowSelection(wanted):
            until(f"the row {text!r} selected", lambda: table.isRowSelected(wanted), 5)
            return
    except NotImplementedError:
        pass
    table_node.querySelection().selectChild(index)


def toggle_row(list_node, text):
    """Clicks the row, which toggles it in a list of several choices (LBS_MULTIPLESEL)."""
    point = centre(row(list_node, text))
    if point is None:
        raise NotFound(f"the row {text!r} has no place on the screen")
    xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
    xdotool("click", "1")


def is_selected(node):
    return has_state(node, pyatspi.STATE_SELECTED)


def is_checked(node):
    return has_state(node, pyatspi.STATE_CHECKED)


def is_enabled(node):
    return has_state(node, pyatspi.STATE_ENABLED) and has_state(node, pyatspi.STATE_SENSITIVE)


def wait_enabled(node, seconds=DEFAULT_WAIT):
    until(f"{role(node)} {name(node)!r} to be enabled", lambda: is_enabled(node), seconds)


def texts_in(root):
    """Every label's text in a window, as a person reads the window."""
    return [name(n) for n in walk(root) if role(n) in ("label", "static") and name(n)]
