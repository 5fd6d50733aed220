#!/usr/bin/python3
"""Runs a table of desktop cases, each on a private desktop of its own (desktop.py), and says
how they went, one line each and "N passed, N failed, N skipped" at the end.

    run_cases.py TABLE --lib-dir DIR --bin-dir DIR --host PROGRAM [--preload LIBRARY]
                 [--artifacts DIR] [--case NAME]...

PROGRAM is the desktop host (desktop_host.cpp); LIBRARY, in a sanitizer build, the sanitizer's
runtime that programs of the system need in front to load the build's libraries.

TABLE is a module of this folder with CASES (name to function of a Case), skip_reason(Case):
None when its cases can run here, else what they need and lack here and why, as a pair, and
SCREEN (width, height) where its desktop is not 1280 by 1024. A case runs in a process of its own
inside its desktop; a failing one leaves a screenshot and the windows' controls in the artifacts
folder. After each case every process of its desktop must be gone. Exits 77 (skipped) when
nothing could run here, 1 when a case failed or when what the cases lack is something this run
requires (TALSETUP_REQUIRE: CI, scripts/release-needs.sh).
"""

import argparse
import importlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import desktop  # noqa: E402

SKIPPED = 77
CASE_TIMEOUT = int(os.environ.get("TALSETUP_GUI_CASE_TIMEOUT", "240"))


class Case:
    """What a case function is given: its folders, the build's programs and the desktop's
    environment."""

    def __init__(self, config, name):
        self.name = name
        self.lib_dir = config["lib_dir"]
        self.bin_dir = config["bin_dir"]
        self.host = config.get("host", "")
        self.preload = config.get("preload", "")
        self.work = config.get("work", "")
        self.artifacts = config.get("artifacts", "")
        self.env = dict(os.environ)

    def program(self, name):
        return os.path.join(self.bin_dir, name)

    def system_program_env(self, env):
        """The environment of a program of the system that loads the build's libraries."""
        env = dict(env)
        if self.preload:
            env["LD_PRELOAD"] = self.preload
            env["ASAN_OPTIONS"] = "detect_leaks=0"
        return env

    def screenshot(self, label):
        if not self.artifacts:
            return None
        path = os.path.join(self.artifacts, f"{self.name}-{label}.png")
        return path if desktop.screenshot(self.env, path) else None


def run_inside(table, name, config):
    """The child's side: one case, in the desktop the parent started."""
    module = importlib.import_module(table)
    case = Case(config, name)
    try:
        module.CASES[name](case)
    except BaseException:
        traceback.print_exc()
        if case.artifacts:
            os.makedirs(case.artifacts, exist_ok=True)
            shot = case.screenshot("failure")
            if shot:
                print(f"screenshot: {shot}")
            try:
                import atspi_user
                with open(os.path.join(case.artifacts, f"{name}-controls.txt"), "w") as out:
                    for window in atspi_user.windows():
                        out.write(atspi_user.describe(window) + "\n\n")
                print(f"controls: {os.path.join(case.artifacts, name + '-controls.txt')}")
            except Exception as error:
                print(f"the controls could not be listed: {error}")
        return 1
    return 0


def run_one(table, name, config, screen=(1280, 1024)):
    """The parent's side: a fresh desktop, the case in it, then the desktop gone and checked."""
    work = tempfile.mkdtemp(prefix=f"talsetup-gui-{name}-")
    started = time.monotonic()
    status, output, leftovers = 1, "", []
    try:
        with desktop.Desktop(os.path.join(work, "desktop"), *screen) as session:
            child_config = dict(config, work=os.path.join(work, "case"))
            os.makedirs(child_config["work"])
            # The case's output goes to a file: a process it left behind may hold it open, and
            # the case is over when its own process ends.
            log_path = os.path.join(work, "case.log")
            with open(log_path, "w") as log:
                child = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--inside", table, name,
                                          json.dumps(child_config)], env=session.env, stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                         preexec_fn=desktop.end_with_parent)
            try:
                status = child.wait(timeout=CASE_TIMEOUT)
            except subprocess.TimeoutExpired:
                status = 1
                if config.get("artifacts"):
                    desktop.screenshot(session.env, os.path.join(config["artifacts"], f"{name}-timeout.png"))
                child.kill()
                child.wait()
                output = f"the case took longer than {CASE_TIMEOUT}s\n"
            with open(log_path, errors="replace") as log:
                output += log.read()
            # What ends with its host (the desktop program) is given a moment to go.
            deadline = time.monotonic() + 3
            while (strays := session.strays()) and time.monotonic() < deadline:
                time.sleep(0.1)
            if strays:
                status = 1
                output += "processes the case left running:\n  " + "\n  ".join(strays) + "\n"
        leftovers = session.leftovers()
    except desktop.DesktopError as error:
        status, output = 1, f"the desktop did not start: {error}\n"
    finally:
        if status in (0, SKIPPED) and not leftovers:
            shutil.rmtree(work, ignore_errors=True)
    if status not in (0, SKIPPED):
        output += f"the case's folder is kept: {work}\n"
    if leftovers:
        status = 1
        output += "processes left after the desktop was stopped:\n  " + "\n  ".join(leftovers) + "\n"
    return status, output, time.monotonic() - started


def _stop_on_signal(number, _frame):
    # A termination request still stops the desktop: the context managers unwind.
    raise SystemExit(128 + number)


def skipped(need, why):
    """77, saying why the table cannot run; 1 where this run requires what it lacks."""
    if need in os.environ.get("TALSETUP_REQUIRE", "").split():
        print(f"failed: {why}; this run requires {need} (TALSETUP_REQUIRE: scripts/release-needs.sh "
              "says this release has it)")
        return 1
    print(f"skipped: {why}")
    return SKIPPED


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--inside":
        return run_inside(sys.argv[2], sys.argv[3], json.loads(sys.argv[4]))
    signal.signal(signal.SIGTERM, _stop_on_signal)
    signal.signal(signal.SIGINT, _stop_on_signal)
    parser = argparse.ArgumentParser()
    parser.add_argument("table")
    parser.add_argument("--lib-dir", required=True)
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--host", default="")
    parser.add_argument("--preload", default="")
    parser.add_argument("--artifacts", default="")
    parser.add_argument("--case", action="append", default=[])
    options = parser.parse_args()
    config = {"lib_dir": os.path.abspath(options.lib_dir), "bin_dir": os.path.abspath(options.bin_dir),
              "host": options.host, "preload": options.preload,
              "artifacts": os.path.abspath(options.artifacts) if options.artifacts else ""}
    if config["artifacts"]:
        os.makedirs(config["artifacts"], exist_ok=True)

    missing = desktop.missing_tools()
    if missing:
        return skipped("desktop", f"no desktop for the tests here, this machine lacks {', '.join(missing)}")
    module = importlib.import_module(options.table)
    reason = module.skip_reason(Case(config, "")) if hasattr(module, "skip_reason") else None
    if reason:
        return skipped(*reason)

    names = options.case or list(module.CASES)
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    for name in names:
        status, output, seconds = run_one(options.table, name, config, getattr(module, "SCREEN", (1280, 1024)))
        verdict = {0: "passed", SKIPPED: "skipped"}.get(status, "failed")
        counts[verdict] += 1
        print(f"[{verdict}] {options.table}.{name} ({seconds:.1f}s)", flush=True)
        if output.strip():
            print("    " + output.strip().replace("\n", "\n    "), flush=True)
    print(f"{counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    if counts["failed"]:
        return 1
    return SKIPPED if counts["passed"] == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
