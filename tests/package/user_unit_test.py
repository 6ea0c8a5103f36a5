"""The package's user unit under a real systemd --user, as a kiosk session runs it:
a terminal killed with SIGKILL runs again within 10 s, with one watchdog.

Run in a mount namespace of its own (unshare --mount, which sets VIREO_OWN_MOUNTS=1): the test puts a /run with
the mark of a systemd-booted system and an /opt/vireo there, and nowhere else."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from programs import BIN_DIR, ReferenceServer, processes_running, wait_for  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
UNIT = os.path.join(ROOT, "packaging", "vireo.service")
PROGRAM = "/opt/vireo"


@unittest.skipUnless(os.environ.get("VIREO_OWN_MOUNTS") == "1",
                     "run under unshare --mount env VIREO_OWN_MOUNTS=1")
class UserUnit(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="vireo-unit-")
        self.addCleanup(shutil.rmtree, self.home, True)
        for folder in ("/run", "/opt"):
            subprocess.run(["mount", "-t", "tmpfs", "tmpfs", folder], check=True)
        os.makedirs("/run/systemd/system")
        runtime = "/run/user/%d" % os.getuid()
        os.makedirs(runtime, mode=0o700)
        shutil.copytree(BIN_DIR, PROGRAM, symlinks=True)
        self.server = ReferenceServer()
        self.addCleanup(self.server.close)
        with open(os.path.join(PROGRAM, "basic.ini"), "w") as settings:
            settings.write(f"[Deploy]\nClientId=7\nBasicAddr={self.server.basic_address}\nFullScreen=0\n"
                           "[Version]\ntype=22\ntray=0\n")
        units = os.path.join(self.home, "config", "systemd", "user")
        os.makedirs(units)
        shutil.copy(UNIT, units)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        HOME=self.home)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.manager = subprocess.Popen(["/lib/systemd/systemd", "--user"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_manager)
        wait_for(lambda: self.systemctl("is-system-running").strip() in ("running", "degraded"),
                 what="systemd --user")

    def stop_manager(self):
        self.systemctl("stop", "vireo.service")
        self.manager.terminate()
        self.manager.wait(timeout=30)
        for pid in processes_running(os.path.join(PROGRAM, "Vireo")) + processes_running(
                os.path.join(PROGRAM, "Vigilo")):
            os.kill(pid, signal.SIGKILL)

    def systemctl(self, *args):
        return subprocess.run(["systemctl", "--user", *args], env=self.env, capture_output=True, text=True,
                              timeout=60).stdout

    def main_pid(self):
        return int(self.systemctl("show", "-p", "MainPID", "--value", "vireo.service").strip() or 0)

    def test_a_killed_terminal_runs_again_with_one_watchdog(self):
        self.systemctl("set-environment", "VIREO_HEADLESS=1")
        self.systemctl("start", "vireo.service")
        first = wait_for(self.main_pid, what="the terminal's start")
        vigilo = os.path.join(PROGRAM, "Vigilo")
        wait_for(lambda: processes_running(vigilo), what="its watchdog")

        os.kill(first, signal.SIGKILL)
        killed_at = time.monotonic()
        second = wait_for(lambda: (pid := self.main_pid()) not in (0, first) and pid, timeout=15,
                          what="the terminal again")
        self.assertLess(time.monotonic() - killed_at, 10)
        # systemd names the new main process as it forks it, before it runs the terminal.
        wait_for(lambda: processes_running(os.path.join(PROGRAM, "Vireo")) == [second],
                 what="the new terminal alone")
        # The killed run's watchdog went with it; the new run starts its own.
        wait_for(lambda: len(processes_running(vigilo)) == 1, what="one watchdog")


if __name__ == "__main__":
    unittest.main()
