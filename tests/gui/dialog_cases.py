"""The table of a person's actions in each dialog (DSN Setup, Options, Create Database, Add data
file location), on the desktop, for a program that asks with a window of its own: nothing tells
the library which front end to use, and the display is there, so the choice is tested too. Each
row checks what the request answered and what odbc.ini and the engine's catalogue hold
afterwards."""

import os
import signal
import time

import atspi_user as user
import kestrine_dialogs as dialogs
from desktop_requests import DesktopRequest, new_world
from odbc_world import ENGINE_DRIVER, catalogue, run, sections

USER_CANCELED = 16
SEEDED = {"KESTRINESYSDB", "DEMODATA"}


def skip_reason(case):
    return dialogs.frontend_missing(case)


# ---- What every row checks ----

def expect_succeeded(outcome):
    assert outcome.result == 1 and outcome.errors == [], outcome
    assert outcome.no_child_left(), outcome


def expect_cancelled(outcome):
    assert outcome.result == 0, outcome
    assert [code for code, _ in outcome.errors][:1] == [USER_CANCELED], outcome
    assert outcome.no_child_left(), outcome


def expect_stored(world, name, **keys):
    stored = sections(world.user_ini)
    assert name in stored, f"no [{name}] in\n{open(world.user_ini).read()}"
    for key, value in keys.items():
        assert stored[name].get(key) == value, f"{key} of [{name}] is {stored[name].get(key)!r}, not {value!r}"
    listed = run(["odbcinst", "-q", "-s", "-n", name], world.env(dict(os.environ)))
    for key, value in keys.items():
        assert f"{key}={value}" in listed.stdout, listed.stdout + listed.stderr


def expect_nothing_stored(world, before):
    with open(world.user_ini) as now:
        assert now.read() == before, f"odbc.ini changed:\n{open(world.user_ini).read()}"
    assert sections(world.system_ini) == {}, open(world.system_ini).read()


def box_showing(fragment, seconds=user.DEFAULT_WAIT):
    """The message box whose text holds the fragment."""
    return user.until(f"a box that says {fragment!r}", lambda: next(
        (w for w in user.windows() if user.showing(w) and any(fragment in t for t in user.texts_in(w))), None),
        seconds)


class Row:
    """A request of the host, its world and the dialog it opened."""

    def __init__(self, case, request="add", *pairs, user_ini=""):
        self.world = new_world(case)
        if user_ini:
            with open(self.world.user_ini, "w") as out:
                out.write(user_ini)
        with open(self.world.user_ini) as before:
            self.before = before.read()
        # The engine makes its catalogue with its own two databases when first asked.
        self.catalogue_before = set(catalogue(self.world.data)) | SEEDED
        self.request = DesktopRequest(case, self.world, request, *pairs)
        self.setup = self.request.wait_window(dialogs.SETUP)

    def finish(self):
        return self.request.finish()

    def catalogue_added(self):
        now = catalogue(self.world.data)
        return {name: row for name, row in now.items() if name not in self.catalogue_before}


# ---- DSN Setup and Options ----

def add_typed_and_chosen(case):
    row = Row(case)
    dialogs.fill_setup(row.setup, name="Desk Source", description="Quarterly figures", database="DEMODATA")
    dialogs.press(row.setup, "OK")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Desk Source", Description="Quarterly figures", DBQ="DEMODATA", OpenMode="0")
    assert row.catalogue_added() == {}, row.catalogue_added()


def add_with_the_keyboard(case):
    """Typing and Enter alone: the name box has the focus first, Enter is OK."""
    row = Row(case, "add", "DBQ=DEMODATA")
    name = dialogs.edit(row.setup, "Data Source Name")
    user.until("the focus in the name box", lambda: user.has_state(name, user.pyatspi.STATE_FOCUSED))
    user.xdotool("type", "--delay", "20", "Keyed Source")
    user.wait_text(name, "Keyed Source")
    user.keys("Return")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Keyed Source", DBQ="DEMODATA", Description=ENGINE_DRIVER)


def open_mode_case(mode):
    def case_function(case):
        row = Row(case)
        dialogs.fill_setup(row.setup, name="Mode Source", database="DEMODATA")
        dialogs.pick_open_mode(row.setup, mode)
        dialogs.press(row.setup, "OK")
        expect_succeeded(row.finish())
        expect_stored(row.world, "Mode Source", OpenMode=dialogs.OPEN_MODES[mode])
    return case_function


def options_cancel_keeps_the_mode(case):
    row = Row(case)
    dialogs.fill_setup(row.setup, name="Kept Mode", database="DEMODATA")
    dialogs.pick_open_mode(row.setup, "Read Only", confirm="Cancel")
    dialogs.press(row.setup, "OK")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Kept Mode", OpenMode="0")


def configure_shows_and_changes_what_is_stored(case):
    stored = (f"[ODBC Data Sources]\nOld=Kestrine ODBC Engine Interface\n\n[Old]\nDriver={ENGINE_DRIVER}\n"
              "Description=Old one\nDBQ=DEMODATA\nOpenMode=1\n")
    row = Row(case, "config", "DSN=Old", user_ini=stored)
    user.wait_text(dialogs.edit(row.setup, "Data Source Name"), "Old")
    user.wait_text(dialogs.edit(row.setup, "Description"), "Old one")
    # Options opens on the stored mode.
    dialogs.press(row.setup, "Options...")
    options = user.wait_window(dialogs.OPTIONS)
    user.until("Read Only checked", lambda: user.is_checked(user.find(options, dialogs.RADIO, "Read Only")), 5)
    assert not user.is_checked(user.find(options, dialogs.RADIO, "Normal"))
    dialogs.press(options, "Cancel")
    user.wait_window_gone(dialogs.OPTIONS)
    dialogs.fill_setup(row.setup, description="New one")
    dialogs.press(row.setup, "OK")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Old", Description="New one", DBQ="DEMODATA", OpenMode="1")


def test_connects_then_cancel_stores_nothing(case):
    row = Row(case)
    dialogs.fill_setup(row.setup, name="Tested", database="DEMODATA")
    dialogs.press(row.setup, "Test")
    box = box_showing("Connection successful!")
    assert user.x_window_titled("Test Connection"), user.window_titles()
    dialogs.answer(box, "OK")
    user.wait_window_gone("Test Connection")
    dialogs.press(row.setup, "Cancel")
    expect_cancelled(row.finish())
    expect_nothing_stored(row.world, row.before)


def escape_cancels_the_setup_dialog(case):
    row = Row(case)
    dialogs.fill_setup(row.setup, name="Escaped", database="DEMODATA")
    user.keys("Escape")
    expect_cancelled(row.finish())
    expect_nothing_stored(row.world, row.before)


def mnemonic_right_after_text(case):
    """Alt+S, a name, Alt+N and Down in one burst, as fast as the X server takes them: the name
    goes to its box and Down to the drop-down list Alt+N reached, however far the host is behind."""
    row = Row(case)
    name = dialogs.edit(row.setup, "Data Source Name")
    user.until("the focus in the name box", lambda: user.has_state(name, user.pyatspi.STATE_FOCUSED))
    # The host as far behind as a loaded machine leaves it: stopped while the keys go in, so
    # that every answer comes after the front end has taken in the whole burst. The pause only
    # makes the host's answers later; nothing waits on it to pass.
    os.kill(row.request.process.pid, signal.SIGSTOP)
    try:
        user.xdotool("key", "--delay", "0", "alt+s", "S", "a", "l", "e", "s", "alt+n", "Down")
        time.sleep(0.3)
    finally:
        os.kill(row.request.process.pid, signal.SIGCONT)
    combo = user.find(row.setup, dialogs.COMBO, "Database Name")
    user.until("DEMODATA chosen", lambda: user.label_text(user.chosen(combo)) == "DEMODATA")
    user.wait_text(name, "Sales")
    assert user.has_state(combo, user.pyatspi.STATE_FOCUSED), user.describe(row.setup)
    dialogs.press(row.setup, "OK")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Sales", DBQ="DEMODATA")


def _targets(node, relation_type):
    return [relation.getTarget(i) for relation in node.getRelationSet() if relation.getRelationType() == relation_type
            for i in range(relation.getNTargets())]


def _in_group_box(node, group_name):
    parents = _targets(node, user.pyatspi.RELATION_NODE_CHILD_OF)
    return any(user.label_text(user.name(parent)) == group_name for parent in parents)


def what_a_screen_reader_is_told(case):
    """Roles, names, groups and focus as AT-SPI shows them: dialogs are dialogs, labels are
    named as they read, Tab to the drop-down list focuses it, the open modes are one group inside
    their group box, the browse button says what it does and the help text is named."""
    row = Row(case)
    setup = row.setup
    focused = user.pyatspi.STATE_FOCUSED
    assert user.role(setup) == "dialog", user.role(setup)
    name = dialogs.edit(setup, "Data Source Name")
    assert user.name(name) == "Data Source Name:", repr(user.name(name))
    combo = user.find(setup, dialogs.COMBO, "Database Name")
    assert user.has_state(combo, user.pyatspi.STATE_FOCUSABLE)
    assert _in_group_box(combo, "Database"), _targets(combo, user.pyatspi.RELATION_NODE_CHILD_OF)
    user.until("the focus in the name box", lambda: user.has_state(name, focused))
    user.keys("Tab")
    user.until("the focus in the description", lambda: user.has_state(dialogs.edit(setup, "Description"), focused))
    user.keys("Tab")
    user.until("the focus on the drop-down list", lambda: user.has_state(combo, focused))

    dialogs.press(setup, "Options...")
    options = user.wait_window(dialogs.OPTIONS)
    assert user.role(options) == "dialog", user.role(options)
    modes = list(dialogs.OPEN_MODES)
    for mode in modes:
        radio = user.find(options, dialogs.RADIO, mode)
        members = {user.label_text(user.name(m)) for m in _targets(radio, user.pyatspi.RELATION_MEMBER_OF)}
        assert set(modes) <= members, (mode, members)
        assert _in_group_box(radio, "DSN Open Mode"), mode
    dialogs.press(options, "Cancel")
    user.wait_window_gone(dialogs.OPTIONS)

    dialogs.press(setup, "Create...")
    create = user.wait_window(dialogs.CREATE)
    dialogs.press(create, "Add...")
    add = user.wait_window(dialogs.ADD_LOCATION)
    browse = user.find(add, dialogs.BUTTON, "Browse for Data File Location", seconds=5)
    assert user.name(browse) == "Browse for Data File Location", user.describe(add)
    dialogs.press(add, "Cancel")
    user.wait_window_gone(dialogs.ADD_LOCATION)
    dialogs.press(create, "Cancel")
    user.wait_window_gone(dialogs.CREATE)

    user.focus(name)
    user.keys("F1")
    title = f"{dialogs.SETUP} - Help"
    help_window = user.wait_window(title)
    user.find(help_window, "text", title)
    user.keys("Escape")
    user.wait_window_gone(title)
    dialogs.press(setup, "Cancel")
    expect_cancelled(row.finish())


# ---- Create Database and Add data file location ----

def _folder(case, name):
    path = os.path.realpath(os.path.join(case.work, name))
    os.makedirs(path, exist_ok=True)
    return path


def _answer_dictionary_question(label="Yes"):
    box = box_showing("Do you want to create data dictionary files")
    dialogs.answer(box, label)


def _has_dictionary_files(folder):
    return any(entry.lower().endswith(".ddf") for entry in os.listdir(folder))


def create_with_a_folder_from_the_chooser(case):
    row = Row(case)
    dictionary = _folder(case, "dictionary")
    dialogs.fill_setup(row.setup, name="Created Source")
    dialogs.press(row.setup, "Create...")
    create = user.wait_window(dialogs.CREATE)
    user.type_text(dialogs.edit(create, "Database Name"), "DESKDB")
    dialogs.press(create, "Browse...")
    dialogs.choose_folder(dictionary)
    user.wait_text(dialogs.edit(create, "Dictionary Location"), dictionary)
    dialogs.press(create, "OK")
    _answer_dictionary_question("Yes")
    user.wait_window_gone(dialogs.CREATE)
    user.until("DESKDB chosen", lambda: user.label_text(user.chosen(
        user.find(row.setup, dialogs.COMBO, "Database Name"))) == "DESKDB")
    dialogs.press(row.setup, "OK")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Created Source", DBQ="DESKDB")
    added = row.catalogue_added()
    assert list(added) == ["DESKDB"], added
    assert added["DESKDB"][0].rstrip("/\\") == dictionary, added
    assert _has_dictionary_files(dictionary), os.listdir(dictionary)


def create_cancelled_at_each_step(case):
    """The chooser cancelled leaves the location empty; Create Database cancelled catalogues
    nothing; the DSN Setup dialog cancelled stores nothing."""
    row = Row(case)
    dialogs.fill_setup(row.setup, name="Never Created")
    dialogs.press(row.setup, "Create...")
    create = user.wait_window(dialogs.CREATE)
    user.type_text(dialogs.edit(create, "Database Name"), "NEVERDB")
    dialogs.press(create, "Browse...")
    dialogs.choose_folder(None, confirm=False)
    assert user.text_of(dialogs.edit(create, "Dictionary Location")) == ""
    dialogs.press(create, "Cancel")
    user.wait_window_gone(dialogs.CREATE)
    dialogs.press(row.setup, "Cancel")
    expect_cancelled(row.finish())
    expect_nothing_stored(row.world, row.before)
    assert row.catalogue_added() == {}, row.catalogue_added()


def data_file_locations_added_toggled_and_deleted(case):
    row = Row(case)
    dictionary = _folder(case, "dict")
    kept, dropped, cancelled = _folder(case, "kept"), _folder(case, "dropped"), _folder(case, "cancelled")
    dialogs.fill_setup(row.setup, name="Located Source")
    dialogs.press(row.setup, "Create...")
    create = user.wait_window(dialogs.CREATE)
    user.type_text(dialogs.edit(create, "Database Name"), "LOCDB")
    user.type_text(dialogs.edit(create, "Dictionary Location"), dictionary)
    locations = user.find(create, dialogs.LIST, "Data File Locations")
    for folder, confirm in ((kept, "OK"), (dropped, "OK"), (cancelled, "Cancel")):
        dialogs.press(create, "Add...")
        add = user.wait_window(dialogs.ADD_LOCATION)
        user.type_text(dialogs.edit(add, "Data File Location"), folder)
        dialogs.press(add, confirm)
        user.wait_window_gone(dialogs.ADD_LOCATION)
    rows = dialogs.list_rows(locations)
    assert kept in rows and dropped in rows and cancelled not in rows, rows
    user.toggle_row(locations, dropped)
    dialogs.press(create, "Delete")
    user.until(f"{dropped} gone from the list", lambda: dropped not in dialogs.list_rows(locations))
    dialogs.press(create, "OK")
    _answer_dictionary_question("Yes")
    user.wait_window_gone(dialogs.CREATE)
    dialogs.press(row.setup, "OK")
    expect_succeeded(row.finish())
    expect_stored(row.world, "Located Source", DBQ="LOCDB")
    stored_locations = [p.rstrip("/\\") for p in row.catalogue_added()["LOCDB"][1].split(";")]
    assert kept in stored_locations and dropped not in stored_locations and cancelled not in stored_locations, \
        stored_locations


CASES = {
    "add_typed_and_chosen": add_typed_and_chosen,
    "add_with_the_keyboard": add_with_the_keyboard,
    **{f"open_mode_{mode.lower().replace(' ', '_')}": open_mode_case(mode) for mode in dialogs.OPEN_MODES},
    "options_cancel_keeps_the_mode": options_cancel_keeps_the_mode,
    "configure_shows_and_changes_what_is_stored": configure_shows_and_changes_what_is_stored,
    "test_connects_then_cancel_stores_nothing": test_connects_then_cancel_stores_nothing,
    "escape_cancels_the_setup_dialog": escape_cancels_the_setup_dialog,
    "mnemonic_right_after_text": mnemonic_right_after_text,
    "what_a_screen_reader_is_told": what_a_screen_reader_is_told,
    "create_with_a_folder_from_the_chooser": create_with_a_folder_from_the_chooser,
    "create_cancelled_at_each_step": create_cancelled_at_each_step,
    "data_file_locations_added_toggled_and_deleted": data_file_locations_added_toggled_and_deleted,
}
