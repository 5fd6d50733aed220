import os, time, functools
import atspi_user as user
import kestrine_dialogs as dialogs
from dialog_cases import Row
print = functools.partial(print, flush=True)
def scratch(case):
    row = Row(case)
    dialogs.fill_setup(row.setup, name="Located Source")
    dialogs.press(row.setup, "Create...")
    create = user.wait_window(dialogs.CREATE)
    for delay, text in (("20", "ABCDEFGHIJ"), ("20", "/tmp/abcdef")):
        box = dialogs.edit(create, "Dictionary Location")
        user.focus(box); user.keys("ctrl+a", "BackSpace")
        user.xdotool("type", "--delay", delay, text)
        time.sleep(1)
        print(delay, repr(user.text_of(dialogs.edit(create, "Database Name"))))
    dialogs.press(create, "Add...")
    add = user.wait_window(dialogs.ADD_LOCATION)
    for delay, text in (("20", "ABCDEF"), ("200", "ABCDEF"), ("20", "/tmp/abcdef")):
        box = dialogs.edit(add, "Data File Location")
        user.click(box); time.sleep(1); print("focused", user.has_state(box, user.pyatspi.STATE_FOCUSED)); user.keys("End")
        user.xdotool("type", "--delay", delay, text)
        time.sleep(1)
        print(delay, repr(user.text_of(dialogs.edit(add, "Data File Location"))))
    case.screenshot("add")
    raise RuntimeError("show")
CASES = {"scratch": scratch}
