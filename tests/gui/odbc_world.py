"""A private ODBC world for one case: the drivers' file registering the Kestrine drivers (the
engine interface's setup library is the build's libtalsetup.so), empty odbc.ini files, a home
folder and the engine's data folder, for unixODBC or for iODBC; and readers of what was stored,
by the files themselves, by the Driver Managers' own tools and by the engine's catalogue."""

import os
import sqlite3
import subprocess

ENGINE_DRIVER = "Kestrine ODBC Engine Interface"
CLIENT_DRIVER = "Kestrine ODBC Client Interface"


class OdbcWorld:
    def __init__(self, root, lib_dir, manager="unixodbc", engine="workstation=running\n"):
        self.root = root
        self.lib_dir = lib_dir
        self.manager = manager
        self.etc = os.path.join(root, "etc")
        self.home = os.path.join(root, "home")
        self.data = os.path.join(root, "data")
        for folder in (self.etc, self.home, self.data):
            os.makedirs(folder, exist_ok=True)
        drivers = (f"[{ENGINE_DRIVER}]\nDescription={ENGINE_DRIVER}\nDriver={lib_dir}/libtalclidr.so\n"
                   f"Setup={lib_dir}/libtalsetup.so\nSetup64={lib_dir}/libtalsetup.so\n\n"
                   f"[{CLIENT_DRIVER}]\nDescription={CLIENT_DRIVER}\nDriver={lib_dir}/libtalclidr.so\n")
        if manager == "iodbc":
            # iODBC lists a driver only when its section of installed drivers names it.
            drivers += f"\n[ODBC Drivers]\n{ENGINE_DRIVER}=Installed\n{CLIENT_DRIVER}=Installed\n"
        write(self.drivers_file, drivers)
        write(self.system_ini, "")
        write(self.user_ini, "")
        write(os.path.join(self.data, "engine.ini"), engine)

    @property
    def drivers_file(self):
        return os.path.join(self.etc, "odbcinst.ini")

    @property
    def system_ini(self):
        return os.path.join(self.etc, "odbc.ini")

    @property
    def user_ini(self):
        return os.path.join(self.home, ".odbc.ini")

    def env(self, base):
        env = dict(base)
        env.update(HOME=self.home, KSTR_DATA_DIR=self.data, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("KSTR_DISP_LOAD_ERRS", "TALSETUP_FRONTEND", "KSTR_DRIVER_MANAGER", "ODBCSYSINI",
                     "ODBCINSTINI", "SYSODBCINSTINI", "SYSODBCINI"):
            env.pop(name, None)
        env["ODBCINI"] = self.user_ini
        if self.manager == "iodbc":
            env.update(ODBCINSTINI=os.path.join(self.home, ".odbcinst.ini"), SYSODBCINSTINI=self.drivers_file,
                       SYSODBCINI=self.system_ini)
        else:
            env["ODBCSYSINI"] = self.etc
        # A program's own window brings the dialogs up on the desktop, never on a terminal.
        env["TALSETUP_TERMINAL"] = "none"
        return env


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def read(path):
    try:
        with open(path, encoding="utf-8") as text:
            return text.read()
    except FileNotFoundError:
        return ""


def sections(path):
    """An odbc.ini file as {section: {key: value}}, in the file's order."""
    found, current = {}, None
    for line in read(path).splitlines():
        text = line.strip()
        if not text or text[0] in "#;":
            continue
        if text.startswith("[") and text.endswith("]"):
            current = found.setdefault(text[1:-1], {})
        elif current is not None and "=" in text:
            key, value = text.split("=", 1)
            current[key.strip()] = value.strip()
    return found


def catalogue(data_dir):
    """The engine's named databases: {name: (dictionary, data locations, bound, integrity)}."""
    path = os.path.join(data_dir, "catalogue.db")
    if not os.path.exists(path):
        return {}
    connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        rows = connection.execute(
            "SELECT name, dictionary, data_locations, bound, integrity_enforced FROM named_database").fetchall()
    finally:
        connection.close()
    return {row[0]: tuple(row[1:]) for row in rows}


def run(argv, env, timeout=60, stdin=subprocess.DEVNULL):
    return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout, stdin=stdin)
