"""A classroom PC that many accounts share, with the package installed in a
throwaway root: one account (the pupil) tries what it can against another (the
teacher), both in the group "vireo", each given by its number alone. Nothing of
the teacher's may be changed, read or removed, and nothing that the programs
run may be replaced."""

import hashlib
import json
import os
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from programs import WAIT_SECONDS, wait_for
from throwaway_root import PackageTestCase

PUPIL, TEACHER = 2001, 2002
SECRET = "the teacher's private marks\n"

# Run as the pupil: tries to change each path given, prints those it could change.
TRY_TO_CHANGE = """
import json, os, sys
changed = []
for path in json.load(sys.stdin):
    attempts = [lambda: os.rename(path, path + ".orig")]
    if os.path.isdir(path):
        attempts.append(lambda: open(os.path.join(path, "planted.so"), "x").close())
    else:
        attempts.append(lambda: open(path, "ab").close())
    for attempt in attempts:
        try:
            attempt()
            changed.append(path)
        except OSError:
            pass
print(json.dumps(changed))
"""


def digest(path):
    with open(path, "rb") as content:
        return hashlib.sha256(content.read()).hexdigest()


class SharedPc(PackageTestCase):
    def setUp(self):
        super().setUp()
        os.chmod(self.root, 0o755)  # the accounts reach the installed programs
        self.dpkg("-i", self.debs["1.0.0"])
        self.vireo_gid = self.groups()["vireo"][0]
        self.data = self.path("var", "lib", "vireo")
        # The teacher's own files, in a home nobody else may enter.
        self.home = self.path("home", "teacher")
        for folder in ("homework", "20200101"):
            os.makedirs(os.path.join(self.home, folder))
            with open(os.path.join(self.home, folder, "kept.txt"), "w") as kept:
                kept.write("the teacher's file\n")
        with open(os.path.join(self.home, "private.txt"), "w") as private:
            private.write(SECRET)
        for path, mode in ((self.home, 0o700), (os.path.join(self.home, "private.txt"), 0o600)):
            os.chmod(path, mode)
        for folder, _, files in os.walk(self.home):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                os.chown(name, TEACHER, TEACHER)
        self.teachers_files = self.snapshot(self.home)

    def snapshot(self, folder):
        """Every path below `folder` with what it holds."""
        seen = {}
        for parent, folders, files in os.walk(folder):
            for name in folders:
                seen[os.path.join(parent, name)] = "folder"
            for name in files:
                seen[os.path.join(parent, name)] = digest(os.path.join(parent, name))
        return seen

    def as_account(self, uid, command, stdin=None):
        return subprocess.run(["setpriv", f"--reuid={uid}", f"--regid={uid}", f"--groups={self.vireo_gid}",
                               "--", *command], input=stdin, text=True, capture_output=True, timeout=60)

    def plant(self, code):
        """The pupil runs Python `code` with `data` as the data folder."""
        result = self.as_account(PUPIL, ["python3", "-c", f"import os\ndata = {self.data!r}\n{code}"])
        self.assertEqual(result.returncode, 0, result.stderr)

    def teachers_terminal(self, *args):
        """The installed terminal as the teacher, headless, with a session folder of the teacher's;
        returns the process and the file its standard error goes to."""
        runtime = tempfile.mkdtemp(prefix="vireo-teacher-runtime-")
        self.addCleanup(subprocess.run, ["rm", "-rf", runtime])
        os.chown(runtime, TEACHER, TEACHER)
        env = {"PATH": os.environ["PATH"], "HOME": self.home, "XDG_RUNTIME_DIR": runtime,
               "VIREO_HEADLESS": "1", "VIREO_DATA_FOLDER": self.data, "USER": "teacher"}
        errors = os.path.join(runtime, "stderr")
        with open(errors, "w") as error_file:
            process = subprocess.Popen(["setpriv", f"--reuid={TEACHER}", f"--regid={TEACHER}",
                                        f"--groups={self.vireo_gid}", "--", self.path("opt", "vireo", "Vireo"),
                                        *args], env=env, stdout=subprocess.DEVNULL, stderr=error_file)
        return process, errors

    def run_teachers_terminal_until(self, log_text):
        """Starts the teacher's terminal, waits for `log_text` in what it logs, ends it as a log-out does."""
        # Only this run's terminal: the watchdog would start others as it pleases.
        if os.path.exists(self.path("opt", "vireo", "Vigilo")):
            os.remove(self.path("opt", "vireo", "Vigilo"))
        terminal, errors = self.teachers_terminal()

        def logged():
            with open(errors, errors="replace") as error_text:
                texts = self.logs_of_today() + [error_text.read()]
            if terminal.poll() is not None:
                raise AssertionError(f"the terminal ended: {texts[-1]}")
            return any(log_text in text for text in texts)
        try:
            wait_for(logged, what=log_text)
        finally:
            terminal.send_signal(signal.SIGTERM)
            terminal.wait(timeout=WAIT_SECONDS)
        self.assertEqual(terminal.returncode, 0)

    def logs_of_today(self):
        folder = os.path.join(self.data, "terminal_log", time.strftime("%Y%m%d"))
        if not os.path.isdir(folder) or os.path.islink(folder):
            return []
        texts = []
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, errors="replace") as log:
                    texts.append(log.read())
        return texts

    def assert_teachers_files_untouched(self):
        self.assertEqual(self.snapshot(self.home), self.teachers_files)
        for parent, _, files in os.walk(self.data):
            for name in files:
                path = os.path.join(parent, name)
                if not os.path.islink(path) and stat.S_ISREG(os.lstat(path).st_mode):
                    with open(path, errors="replace") as content:
                        self.assertNotIn(SECRET.strip(), content.read(), f"{path} holds the teacher's secret")

    def test_no_account_can_change_what_the_programs_run_or_show(self):
        paths = [self.path(p.lstrip("/")) for p in self.installed_paths()
                 if p.startswith(("/opt/vireo", "/usr/lib/vireo", "/usr/sbin", "/etc/xdg", "/usr/lib/systemd"))]
        before = {path: digest(path) for path in paths if os.path.isfile(path)}
        result = self.as_account(PUPIL, ["python3", "-c", TRY_TO_CHANGE], stdin=json.dumps(paths))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(json.loads(result.stdout), [], "the pupil changed these")
        self.assertEqual({path: digest(path) for path in before}, before)

    def test_links_planted_in_the_data_folder_are_never_followed(self):
        today = time.strftime("%Y%m%d")
        teacher = str(TEACHER)
        self.plant(f"""
os.makedirs(os.path.join(data, "Temp", {teacher!r}))
os.symlink({os.path.join(self.home, "homework")!r}, os.path.join(data, "Temp", {teacher!r}, {today!r}))
os.symlink({os.path.join(self.home, "private.txt")!r}, os.path.join(data, "basic.ini"))
os.symlink({self.home!r}, os.path.join(data, "crash"))
os.makedirs(os.path.join(data, "terminal_log"))
os.symlink({os.path.join(self.home, "20200101")!r}, os.path.join(data, "terminal_log", "20200101"))
for folder in ("Temp", os.path.join("Temp", {teacher!r}), "terminal_log"):
    os.chmod(os.path.join(data, folder), 0o2777)
""")
        basic = os.path.join(self.data, "basic.ini")
        self.run_teachers_terminal_until(f"无法读取配置文件:{basic} a link, not followed")
        self.assert_teachers_files_untouched()
        # Forgetting the registration saves the file: a link there is refused, never copied.
        enrol, errors = self.teachers_terminal("--enrol")
        self.assertEqual(enrol.wait(timeout=WAIT_SECONDS), 1, errors)
        self.assertTrue(os.path.islink(basic))
        self.assert_teachers_files_untouched()
        # The teacher's own files are not widened for the group.
        for text_file in (f for f in os.listdir(os.path.join(self.data, "terminal_log", today)) if ".log." in f):
            mode = os.lstat(os.path.join(self.data, "terminal_log", today, text_file)).st_mode
            self.assertEqual(mode & 0o022, 0, text_file)

    def test_linked_log_and_crash_folders_are_never_written_through(self):
        homework = os.path.join(self.home, "homework")
        self.plant(f"""
for kind in ("terminal_log", "crash"):
    os.symlink({homework!r}, os.path.join(data, kind))
""")
        log_folder = os.path.join(self.data, "terminal_log")
        self.run_teachers_terminal_until(f"创建文件夹失败:{log_folder} not a folder (a link or a file)")
        self.assert_teachers_files_untouched()

    def test_settings_that_would_hang_or_exhaust_the_start_are_refused(self):
        basic = os.path.join(self.data, "basic.ini")
        for planting, problem in (("os.mkfifo(os.path.join(data, 'basic.ini'))", "not a regular file"),
                                  ("os.symlink('/dev/zero', os.path.join(data, 'basic.ini'))", "a link, not followed")):
            with self.subTest(problem):
                if os.path.lexists(basic):
                    os.remove(basic)
                self.plant(planting)
                self.run_teachers_terminal_until(f"无法读取配置文件:{basic} {problem}")
        self.assert_teachers_files_untouched()

    def test_an_upgrade_follows_no_link_in_what_earlier_versions_let_the_group_write(self):
        self.lay_out_as_earlier_versions()
        system_folder = self.path("etc")
        modes = {path: os.lstat(path).st_mode for path in [system_folder] + [
            os.path.join(system_folder, name) for name in os.listdir(system_folder)]}
        program = self.path("opt", "vireo")
        self.plant(f"""
os.symlink({system_folder!r}, os.path.join({program!r}, "Temp"))
os.symlink({os.path.join(self.home, "private.txt")!r}, os.path.join({program!r}, "basic.ini"))
os.symlink({self.home!r}, os.path.join({program!r}, "terminal_log"))
""")
        self.dpkg("-i", self.debs["1.0.1"])
        self.assertEqual({path: os.lstat(path).st_mode for path in modes}, modes)
        for name in ("Temp", "basic.ini", "terminal_log"):
            self.assertFalse(os.path.lexists(os.path.join(program, name)), name)
            self.assertFalse(os.path.lexists(os.path.join(self.data, name)), name)
        self.assert_teachers_files_untouched()


if __name__ == "__main__":
    unittest.main()
